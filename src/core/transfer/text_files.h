// The host commands read_text_file and write_text_file: whole UTF-8 text files at paths the page
// names. Each call opens its file only for its own duration. Stateless; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace kelvo {

// The whole file as text; fails with "Nie udało się odczytać pliku: " + the system's error text.
Result<std::string> read_text_file(const std::filesystem::path& source);

// Creates missing parent folders, then creates or truncates the file and writes `contents` in full.
Result<void> write_text_file(const std::filesystem::path& destination, std::string_view contents);

}  // namespace kelvo
