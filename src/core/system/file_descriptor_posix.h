// FileDescriptor: sole owner of one POSIX file descriptor, closed when the owner goes; and
// errno_text, the system's error text of a failed POSIX call. For POSIX code only (the *_posix.cc
// files and the POSIX test support). Not shared between threads.
#pragma once

#include <unistd.h>

#include <string>
#include <system_error>
#include <utility>

#include "core/system/file_io.h"

namespace kelvo {

inline std::string errno_text(int errno_value) {
  return os_error_text(std::error_code(errno_value, std::generic_category()));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace kelvo
