// file_io.h on POSIX: whole-file reads and writes on file descriptors.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/system/file_descriptor_posix.h"
#include "core/system/file_io.h"

namespace kelvo {

// Reads until read() returns 0, so the size need not be known beforehand; an empty file gives an
// empty string.
Result<std::string> read_whole_file(const std::filesystem::path& path) {
  // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer; no effect on files.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return Error{errno_text(errno)};
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The error text is built before `file` closes on return, so closing cannot change the errno
    // it reports.
    if (n < 0) return Error{errno_text(errno)};
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

namespace {

// Writes every byte of `contents` to `file`, however many calls that takes.
Result<void> write_all(const FileDescriptor& file, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t n = ::write(file.get(), contents.data(), contents.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{errno_text(errno)};
    // write() may take only part: if 4 of 10 bytes went out, the next round offers the remaining
    // 6.
    contents.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

// O_TRUNC empties an existing file before the first write, so a failure midway leaves it with only
// part of the new contents. A new file's mode is 0666 less the umask.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view contents) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file.valid()) return Error{errno_text(errno)};
  return write_all(file, contents);
}

Result<std::string> read_file_part(const std::filesystem::path& path, std::uint64_t offset,
                                   std::size_t max_bytes) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return Error{errno_text(errno)};
  std::string part(max_bytes, '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    // Each round continues where the last ended: with offset 100, max_bytes 10 and 4 bytes read,
    // the next asks for 6 bytes at 104.
    const ssize_t n = ::pread(file.get(), part.data() + filled, max_bytes - filled,
                              static_cast<off_t>(offset + filled));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Error{errno_text(errno)};
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  // Cuts off the unfilled zero bytes; an offset at or past the file's end gives an empty string.
  part.resize(filled);
  return part;
}

Result<void> append_to_file(const std::filesystem::path& path, std::string_view contents) {
  // Without O_CREAT a missing file is an error; O_APPEND puts each write at the current end.
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (!file.valid()) return Error{errno_text(errno)};
  return write_all(file, contents);
}

Result<void> make_folders(const std::filesystem::path& folder) {
  std::error_code error;
  // Folders that already exist are no error.
  std::filesystem::create_directories(folder, error);
  if (error) return Error{os_error_text(error)};
  return {};
}

std::string os_error_text(const std::error_code& error) {
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

bool names_full_disk(std::string_view error) {
  // Looks for the whole text, " (os error N)" included, so it matches errors worded by
  // os_error_text.
  return error.find(errno_text(ENOSPC)) != std::string_view::npos;
}

}  // namespace kelvo
