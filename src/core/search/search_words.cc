#include "core/search/search_words.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace kelvo {

std::vector<std::string> search_words(std::string_view query, TextFold& fold) {
  std::vector<std::string> words;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(query.data());
  const auto length = static_cast<std::int32_t>(query.size());
  std::int32_t start = 0;
  bool has_letter = false;
  const auto finish_word = [&](std::int32_t end) {
    if (has_letter) {
      words.push_back(fold.fold(
          query.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
    }
    has_letter = false;
  };
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t at = i;
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    if (u_isUWhiteSpace(c)) {
      finish_word(at);
      start = i;
    } else {
      has_letter = has_letter || u_isalnum(c);
    }
  }
  finish_word(length);

  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  words.erase(std::unique(words.begin(), words.end()), words.end());
  // An empty word would match every note.
  std::erase_if(words, [](const std::string& w) { return w.empty(); });
  return words;
}

}  // namespace kelvo
