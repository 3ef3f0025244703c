#include "core/system/file_handle_windows.h"
#include "core/system/file_io.h"
#include "support/system_errors.h"

namespace kelvo::testing {

std::string system_error_text(SystemFailure failure) {
  switch (failure) {
    case SystemFailure::missing_file:
      return windows_error_text(ERROR_FILE_NOT_FOUND);
    // Windows refuses to open a folder as a file rather than naming it.
    case SystemFailure::file_is_a_folder:
    case SystemFailure::read_only_file:
      return windows_error_text(ERROR_ACCESS_DENIED);
    // The standard library makes its folders through the C library, which reports errno values.
    case SystemFailure::folder_is_a_file:
      return os_error_text(std::make_error_code(std::errc::not_a_directory));
    case SystemFailure::disk_full:
      return windows_error_text(ERROR_DISK_FULL);
  }
  return {};
}

}  // namespace kelvo::testing
