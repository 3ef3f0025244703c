#include "platform/windows/program_file.h"

#include <string>

#include "core/system/file_handle_windows.h"

namespace kelvo::win32 {

Result<std::filesystem::path> program_file() {
  std::wstring file(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
    if (length == 0) {
      return Error{"cannot find the program's file: " + windows_error_text(::GetLastError())};
    }
    // A name that fills the buffer may have been cut short.
    if (length < file.size()) {
      file.resize(length);
      return std::filesystem::path(file);
    }
    file.resize(file.size() * 2);
  }
}

}  // namespace kelvo::win32
