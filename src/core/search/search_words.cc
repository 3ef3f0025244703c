/*
 * Splits a query at white space into folded words without duplicates, in an order that does not
 * depend on how they were typed.
 */
#include "core/search/search_words.h"

#include <algorithm>

#include "core/base/utf8.h"
#include "core/search/unicode_tables.h"

namespace kelvo {

namespace {

// Needs sorted ranges that do not overlap: only the last one starting at or before `c` can hold
// it. With 48-57 and 65-90, 60 is checked against 48-57 and fails.
bool in_ranges(std::span<const unicode_tables::Range> ranges, char32_t c) {
  const auto after =
      std::upper_bound(ranges.begin(), ranges.end(), c,
                       [](char32_t x, const auto& range) { return x < range.first; });
  return after != ranges.begin() && c <= std::prev(after)->last;
}

}  // namespace

std::vector<std::string> search_words(std::string_view query, const TextFold& fold) {
  std::vector<std::string> words;
  std::size_t start = 0;
  bool has_letter = false;
  const auto finish_word = [&](std::size_t end) {
    // A run of punctuation alone is dropped, but punctuation beside a letter stays in the word.
    if (has_letter) words.push_back(fold.fold(query.substr(start, end - start)));
    has_letter = false;
  };
  for (std::size_t i = 0; i < query.size();) {
    const std::size_t at = i;
    const char32_t c = next_code_point(query, i);
    if (in_ranges(unicode_tables::white_space, c)) {
      finish_word(at);
      start = i;
    } else {
      has_letter = has_letter || in_ranges(unicode_tables::letters_and_digits, c);
    }
  }
  finish_word(query.size());

  // Sorting puts equal words side by side, which unique() needs, and the longest first.
  std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a < b;
  });
  words.erase(std::unique(words.begin(), words.end()), words.end());
  // An empty word would match every note.
  std::erase_if(words, [](const std::string& w) { return w.empty(); });
  return words;
}

}  // namespace kelvo
