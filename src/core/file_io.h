// Whole-file reads and writes on POSIX descriptors; failures carry the system's error text
// ("No such file or directory (os error 2)"). Stateless; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "result.h"

namespace kelvo {

Result<std::string> read_whole_file(const std::filesystem::path& path);

// Creates or truncates the file and writes all of `contents`, repeating interrupted writes.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view contents);

}  // namespace kelvo
