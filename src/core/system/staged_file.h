// StagedFile: a new file written beside its final path under a temporary name, and put in place by
// one rename only once it is complete and on disk. A crash, a full disk or any failure in between
// leaves whatever was under the final name whole, and no half-written file there; the temporary
// file is removed again unless the rename happened. The system calls are in staged_file_posix.cc
// and staged_file_windows.cc. One owner, one thread.
#pragma once

#include <filesystem>

#include "core/base/result.h"

namespace kelvo {

class StagedFile {
 public:
  // An empty file in the folder of `final_path`, created with the usual permissions.
  static Result<StagedFile> create(const std::filesystem::path& final_path);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Where to write the content.
  const std::filesystem::path& path() const { return temporary_; }

  // Flushes the file to disk, renames it onto the final path (replacing a file there) and flushes
  // the folder, so that the new name survives a crash too. Errors are the system's error text.
  Result<void> commit();

 private:
  StagedFile(std::filesystem::path final_path, std::filesystem::path temporary)
      : final_(std::move(final_path)), temporary_(std::move(temporary)) {}

  // Creates `path` as a new empty file: false when something of that name is there already.
  static Result<bool> create_new_file(const std::filesystem::path& path);

  std::filesystem::path final_;
  std::filesystem::path temporary_;  // empty once committed or moved from
};

}  // namespace kelvo
