// staged_file.h on Windows: CREATE_NEW, FlushFileBuffers and a write-through rename.
#include "core/system/file_handle_windows.h"
#include "core/system/staged_file.h"

namespace kelvo {

namespace fs = std::filesystem;

Result<bool> StagedFile::create_new_file(const fs::path& path) {
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.valid()) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_EXISTS) return false;
  return Error{windows_error_text(error)};
}

Result<void> StagedFile::commit() {
  {
    FileHandle file(::CreateFileW(temporary_.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Error{windows_error_text(::GetLastError())};
    if (!::FlushFileBuffers(file.get())) return Error{windows_error_text(::GetLastError())};
  }
  // Write-through: the call returns once the new name is on disk, which is what flushing the
  // folder does on POSIX systems.
  if (!::MoveFileExW(temporary_.c_str(), final_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Error{windows_error_text(::GetLastError())};
  }
  temporary_.clear();
  return {};
}

}  // namespace kelvo
