/*
 * Makes the folder, then proves it writable by writing a probe file into it; the first step that
 * fails ends the check with an error naming the folder and the reason.
 */
#include "platform/windows/profile_folder.h"

#include <system_error>

#include "core/base/path_text.h"
#include "core/system/file_io.h"

namespace kelvo::win32 {

Result<void> prepare_profile_folder(const std::filesystem::path& folder) {
  const auto refused = [&folder](const std::string& reason) {
    return Error{"cannot use the web view's profile folder " + utf8_from_path(folder) + ": " +
                 reason};
  };
  if (auto made = make_folders(folder); !made) return refused(made.error());
  const std::filesystem::path probe = folder / "kelvo-write-check";
  if (auto written = write_whole_file(probe, ""); !written) return refused(written.error());
  // A probe that cannot be removed does not fail the call: the write has already answered the
  // question.
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return {};
}

}  // namespace kelvo::win32
