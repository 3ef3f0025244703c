/*
 * Reads and writes whole files through POSIX calls, looping until all bytes have moved. Both loops
 * retry a call interrupted by a signal and return the system's error text on other failures.
 */
#include "file_io.h"

#include <fcntl.h>

#include <cerrno>

#include "file_descriptor.h"
#include "os_error.h"

namespace kelvo {

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return Error{os_error_text(errno)};
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{os_error_text(errno)};
    // Zero means end of file, the only successful way out of the loop.
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view contents) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file.valid()) return Error{os_error_text(errno)};
  while (!contents.empty()) {
    const ssize_t n = ::write(file.get(), contents.data(), contents.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{os_error_text(errno)};
    // A write may take fewer bytes than offered: after 60 of 100, the next call offers the
    // remaining 40.
    contents.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace kelvo
