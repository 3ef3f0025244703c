// The one place where texts in UTF-8 (from the page, the descriptor, the database) become
// std::filesystem::path and paths become UTF-8 texts. A plain std::string given to a path is taken
// in the system's narrow encoding, which on Windows is a code page, not UTF-8: "Zażółć" would
// become another name. Stateless; any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvo {

std::filesystem::path path_from_utf8(std::string_view text);

// The path as UTF-8; whatever is not valid UTF-8 (a POSIX name in another encoding) becomes U+FFFD.
std::string utf8_from_path(const std::filesystem::path& path);

}  // namespace kelvo
