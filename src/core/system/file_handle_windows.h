// FileHandle: sole owner of one Windows file handle, closed when the owner goes;
// windows_error_text, the system's error text of a failed Windows call; and wide/UTF-8 conversion
// at the Windows edge. For Windows code only (the *_windows.cc files and the Windows test support).
// Not shared between threads.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace kelvo {

// The message Windows has for `code` in UTF-8, then " (os error N)" ("The system cannot find the
// file specified. (os error 2)").
std::string windows_error_text(DWORD code);

// UTF-16 text from Windows as UTF-8.
std::string utf8_from_wide(std::wstring_view text);

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(FileHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (valid()) ::CloseHandle(handle_);
  }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  HANDLE handle_;
};

}  // namespace kelvo
