// PathGrants: the paths the user chose in a native dialog in this run, which are the only paths the
// file commands may open. A script that finds its way into the page can then reach no file
// the user did not pick for that very purpose.
// - An open dialog's answer grants reading each chosen file (read_text_file, import_database,
//   merge_exchange_file); a save dialog's answer grants writing the chosen path (write_text_file,
//   export_database, export_exchange_file). A folder chosen in an open dialog grants nothing: no
//   command reads a folder.
// - A grant serves one command and is then gone, whether that command succeeds or fails. Every flow
//   of the page asks its dialog right before its one command, and trying again (after a failed
//   export, say) goes through the dialog again. The same path chosen twice is granted twice.
// - Paths are compared as UTF-8 texts made paths (core/base/path_text.h) in their lexically normal
//   form, so another spelling of the chosen path matches and a `..` that climbs elsewhere does not.
//   Nothing is resolved on the file system: the command then opens the path as the dialog answered
//   it, never the spelling it was sent, so neither `..` through a symbolic link nor a link put in
//   the argument's path leads anywhere but to the name the user chose. Windows' case-blind names
//   match only in the same case; the page sends the dialog's answer back unchanged.
// - Unused grants last as long as the router; a page reload keeps them, each still only the user's
//   choice for its purpose.
// Thread-safe: dialog requests grant and host commands take on any of the router's workers.
#pragma once

#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace kelvo {

enum class PathUse { read, write };

class PathGrants {
 public:
  // Grants one use of `chosen`, a dialog's answer; an empty answer (a cancel) grants nothing.
  void grant(PathUse use, std::string_view chosen);

  // Takes a grant of `use` for the path named by `requested` and answers the path the user chose;
  // without one, the refusal text "Ten plik nie został wybrany w oknie dialogowym Kelvo.".
  Result<std::filesystem::path> take(PathUse use, std::string_view requested);

 private:
  struct Grant {
    PathUse use;
    std::filesystem::path chosen;  // as the dialog answered it
    std::filesystem::path normal;  // what a command's path is compared with
  };

  std::mutex mutex_;
  // State below is protected by mutex_.
  std::vector<Grant> grants_;
};

}  // namespace kelvo
