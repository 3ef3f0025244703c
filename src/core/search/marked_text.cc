#include "core/search/marked_text.h"

#include <algorithm>
#include <utility>

#include "core/search/find_bytes.h"

namespace kelvo {

namespace {

using Range = std::pair<std::size_t, std::size_t>;  // original bytes [first, second)

// Where the words occur, as original byte ranges that start before `until`, sorted and merged where
// they touch.
std::vector<Range> occurrences(const TextFold::Mapped& mapped,
                               const std::vector<std::string>& words, std::size_t until) {
  std::vector<Range> ranges;
  for (const std::string& word : words) {
    if (word.empty()) continue;
    const std::string_view text = mapped.text;
    std::size_t from = 0;
    while (from + word.size() <= text.size()) {
      const std::size_t hit = find_bytes(text.substr(from), word);
      if (hit == std::string_view::npos) break;
      const std::size_t at = from + hit;
      if (mapped.begin[at] >= until) break;
      ranges.emplace_back(mapped.begin[at], mapped.end[at + word.size() - 1]);
      from = at + word.size();
    }
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<Range> merged;
  for (const Range& r : ranges) {
    if (!merged.empty() && r.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

// Where the first occurrence of any word starts, in original bytes; 0 when there is none.
std::size_t first_occurrence(const TextFold::Mapped& mapped,
                             const std::vector<std::string>& words) {
  std::size_t first = mapped.text.size();
  for (const std::string& word : words) {
    if (word.empty()) continue;
    first = std::min(first, find_bytes(mapped.text, word));
  }
  return first == mapped.text.size() ? 0 : mapped.begin[first];
}

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Moves `at` back to the start of the code point it falls in.
std::size_t code_point_start(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && continuation_byte(text[at])) --at;
  return at;
}

// `text` from `begin` to `end`, split into parts by the ranges that fall inside.
std::vector<TextPart> parts_between(std::string_view text, std::size_t begin, std::size_t end,
                                    const std::vector<Range>& ranges) {
  std::vector<TextPart> parts;
  const auto add = [&](std::size_t from, std::size_t to, bool marked) {
    if (from < to) parts.push_back({std::string(text.substr(from, to - from)), marked});
  };
  std::size_t at = begin;
  for (const Range& r : ranges) {
    const std::size_t first = std::max(r.first, begin);
    const std::size_t last = std::min(r.second, end);
    if (first >= last) continue;
    add(at, first, false);
    add(first, last, true);
    at = last;
  }
  add(at, end, false);
  return parts;
}

}  // namespace

std::vector<TextPart> marked_text(std::string_view text, const std::vector<std::string>& words,
                                  const TextFold& fold) {
  return parts_between(text, 0, text.size(),
                       occurrences(fold.fold_mapped(text), words, text.size()));
}

std::vector<TextPart> excerpt(std::string_view text, const std::vector<std::string>& words,
                              const TextFold& fold) {
  const TextFold::Mapped mapped = fold.fold_mapped(text);
  const std::size_t first = first_occurrence(mapped, words);
  // A quarter of the excerpt before the first occurrence, from a word's start where one is near.
  std::size_t begin = first > kExcerptBytes / 4 ? first - kExcerptBytes / 4 : 0;
  if (begin > 0) {
    const std::size_t space = text.find_first_of(" \n\t", begin);
    if (space != std::string_view::npos && space < first) begin = space + 1;
  }
  begin = code_point_start(text, begin);
  const std::size_t end = code_point_start(text, std::min(text.size(), begin + kExcerptBytes));
  std::vector<TextPart> parts = parts_between(text, begin, end, occurrences(mapped, words, end));
  if (begin > 0) parts.insert(parts.begin(), TextPart{"…", false});
  if (end < text.size()) parts.push_back({"…", false});
  return parts;
}

}  // namespace kelvo
