// Marked text for a search result: the parts of a text where a search word occurs (compared in
// folded form, TextFold) are marked, so the page can show them highlighted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/search/text_fold.h"

namespace kelvo {

struct TextPart {
  std::string text;
  bool marked = false;
};

// The whole `text`, every occurrence of every word marked.
std::vector<TextPart> marked_text(std::string_view text, const std::vector<std::string>& words,
                                  const TextFold& fold);

// About `kExcerptBytes` of `text` around the first occurrence of any word (from the start when
// there is none), cut at code point boundaries, "…" where text was left out, occurrences marked.
inline constexpr std::size_t kExcerptBytes = 240;
std::vector<TextPart> excerpt(std::string_view text, const std::vector<std::string>& words,
                              const TextFold& fold);

}  // namespace kelvo
