// The host's file calls and the system's error text, behind one interface that each operating
// system implements once (file_io_posix.cc, file_io_windows.cc). Failures carry the system's error
// text: the description, then " (os error N)" ("No such file or directory (os error 2)"; on Windows
// the system's own message for its code). Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/base/result.h"

namespace kelvo {

Result<std::string> read_whole_file(const std::filesystem::path& path);

// Creates or truncates the file and writes all of `contents`, repeating interrupted writes.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view contents);

// Up to `max_bytes` of the file from byte `offset` on: fewer only where the file ends.
Result<std::string> read_file_part(const std::filesystem::path& path, std::uint64_t offset,
                                   std::size_t max_bytes);

// Writes all of `contents` at the end of the existing file, repeating interrupted writes.
Result<void> append_to_file(const std::filesystem::path& path, std::string_view contents);

// Makes `folder` and every missing folder above it; fails with the system's error text.
Result<void> make_folders(const std::filesystem::path& folder);

// The error text of a failed standard library call (std::filesystem, threads).
std::string os_error_text(const std::error_code& error);

// Whether `error` holds one of the texts this system's calls fail with when the disk is full.
bool names_full_disk(std::string_view error);

}  // namespace kelvo
