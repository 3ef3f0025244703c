// file_io.h on Windows: whole-file reads and writes on file handles, and Windows' own error texts.
#include <algorithm>
#include <limits>
#include <memory>

#include "core/system/file_handle_windows.h"
#include "core/system/file_io.h"

namespace kelvo {

namespace {

// Others may read, write and rename the file meanwhile, as on POSIX systems.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One call moves at most what a DWORD counts.
DWORD chunk_size(std::size_t left) {
  return static_cast<DWORD>(std::min<std::size_t>(left, std::numeric_limits<DWORD>::max() / 2));
}

struct LocalMemory {
  void operator()(wchar_t* text) const { ::LocalFree(text); }
};

}  // namespace

std::string utf8_from_wide(std::wstring_view text) {
  if (text.empty()) return {};
  const int wide_length = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide_length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), wide_length, out.data(), length, nullptr, nullptr);
  return out;
}

std::string windows_error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalMemory> owned(buffer);
  std::wstring_view message(buffer, length);
  // Windows ends its messages with a line break.
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.remove_suffix(1);
  }
  std::string text = message.empty() ? "Unknown error" : utf8_from_wide(message);
  return text + " (os error " + std::to_string(code) + ")";
}

Result<std::string> read_whole_file(const std::filesystem::path& path) {
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Error{windows_error_text(::GetLastError())};
  std::string content;
  char buffer[64 * 1024];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) {
      // A pipe whose writer has gone ends like a file.
      if (::GetLastError() == ERROR_BROKEN_PIPE) return content;
      return Error{windows_error_text(::GetLastError())};
    }
    if (n == 0) return content;
    content.append(buffer, n);
  }
}

namespace {

// Writes every byte of `contents` to `file`, however many calls that takes.
Result<void> write_all(const FileHandle& file, std::string_view contents) {
  while (!contents.empty()) {
    DWORD n = 0;
    if (!::WriteFile(file.get(), contents.data(), chunk_size(contents.size()), &n, nullptr)) {
      return Error{windows_error_text(::GetLastError())};
    }
    contents.remove_prefix(n);
  }
  return {};
}

}  // namespace

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view contents) {
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Error{windows_error_text(::GetLastError())};
  return write_all(file, contents);
}

Result<std::string> read_file_part(const std::filesystem::path& path, std::uint64_t offset,
                                   std::size_t max_bytes) {
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Error{windows_error_text(::GetLastError())};
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  if (!::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN)) {
    return Error{windows_error_text(::GetLastError())};
  }
  std::string part(max_bytes, '\0');
  std::size_t filled = 0;
  while (filled < max_bytes) {
    DWORD n = 0;
    if (!::ReadFile(file.get(), part.data() + filled, chunk_size(max_bytes - filled), &n,
                    nullptr)) {
      if (::GetLastError() == ERROR_BROKEN_PIPE) break;
      return Error{windows_error_text(::GetLastError())};
    }
    if (n == 0) break;
    filled += n;
  }
  part.resize(filled);
  return part;
}

Result<void> append_to_file(const std::filesystem::path& path, std::string_view contents) {
  FileHandle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return Error{windows_error_text(::GetLastError())};
  return write_all(file, contents);
}

Result<void> make_folders(const std::filesystem::path& folder) {
  // Below a drive letter that names no drive, libstdc++ climbs past the root and reports a name
  // too long; Windows' own answer for the root says what is wrong.
  const std::wstring drive = folder.root_name().native();
  if (drive.size() == 2 && drive[1] == L':' &&
      ::GetFileAttributesW(folder.root_path().c_str()) == INVALID_FILE_ATTRIBUTES) {
    return Error{windows_error_text(::GetLastError())};
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Error{os_error_text(error)};
  return {};
}

std::string os_error_text(const std::error_code& error) {
  // The standard library reports some failures with Windows' own codes, others with errno values.
  if (error.category() == std::system_category()) {
    return windows_error_text(static_cast<DWORD>(error.value()));
  }
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

bool names_full_disk(std::string_view error) {
  // Windows' own codes, and the C library's for the calls that report errno values.
  const std::string texts[] = {windows_error_text(ERROR_DISK_FULL),
                               windows_error_text(ERROR_HANDLE_DISK_FULL),
                               os_error_text(std::make_error_code(std::errc::no_space_on_device))};
  return std::any_of(std::begin(texts), std::end(texts), [error](const std::string& text) {
    return error.find(text) != std::string_view::npos;
  });
}

}  // namespace kelvo
