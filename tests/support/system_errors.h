// The system's error texts for the failures the tests provoke, made by the host's own error-text
// function from the code this system reports (system_errors_posix.cc, system_errors_windows.cc),
// so that no test spells out one system's wording. No state; any thread.
#pragma once

#include <string>

namespace kelvo::testing {

enum class SystemFailure {
  missing_file,      // reading a path where nothing is
  file_is_a_folder,  // reading or writing a file's content at a folder's path
  folder_is_a_file,  // making a folder below a path that is a file
  read_only_file,    // writing a file whose permissions forbid it
  disk_full,         // writing to a disk with no room left
};

std::string system_error_text(SystemFailure failure);

}  // namespace kelvo::testing
