/*
 * Picks the errno value that POSIX calls give for each failure and leaves the wording to
 * errno_text().
 */
#include <cerrno>

#include "core/system/file_descriptor_posix.h"
#include "support/system_errors.h"

namespace kelvo::testing {

std::string system_error_text(SystemFailure failure) {
  switch (failure) {
    case SystemFailure::missing_file:
      return errno_text(ENOENT);
    case SystemFailure::file_is_a_folder:
      return errno_text(EISDIR);
    case SystemFailure::folder_is_a_file:
      return errno_text(ENOTDIR);
    case SystemFailure::read_only_file:
      return errno_text(EACCES);
    case SystemFailure::disk_full:
      return errno_text(ENOSPC);
  }
  // The switch has no default, so a compiler can warn about a new failure without a case; this
  // line serves values outside the enum.
  return {};
}

}  // namespace kelvo::testing
