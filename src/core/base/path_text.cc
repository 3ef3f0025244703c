/*
 * Converts through char8_t strings in both directions, because std::filesystem defines those as
 * UTF-8 whatever the platform's narrow encoding is.
 */
#include "core/base/path_text.h"

#include "core/base/utf8.h"

namespace kelvo {

std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_from_path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return to_utf8_lossy(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

}  // namespace kelvo
