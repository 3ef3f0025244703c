#include "core/search/text_fold.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/base/utf8.h"
#include "core/search/unicode_tables.h"

namespace kelvo {

namespace {

char fold_ascii(char b) { return b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : b; }

bool is_ascii(char b) { return static_cast<unsigned char>(b) < 0x80; }

constexpr std::size_t kFoldsToItself = std::numeric_limits<std::size_t>::max();

// Most text is written in scripts below U+0800 (Latin, Greek, Cyrillic, ...): their folds are
// found by one look into this index rather than by a search of the whole table.
constexpr char32_t kIndexed = 0x800;
using LowIndex = std::array<std::uint16_t, kIndexed>;
constexpr std::uint16_t kNotInTable = std::numeric_limits<std::uint16_t>::max();

const LowIndex& low_index() {
  static const LowIndex index = [] {
    static_assert(kIndexed < kNotInTable);
    LowIndex table;
    table.fill(kNotInTable);
    const auto& points = unicode_tables::folded_code_points;
    for (std::size_t i = 0; i < points.size() && points[i] < kIndexed; ++i) {
      table[points[i]] = static_cast<std::uint16_t>(i);
    }
    return table;
  }();
  return index;
}

// Where the fold of `c` is in the tables, or kFoldsToItself.
std::size_t fold_index(char32_t c) {
  if (c < kIndexed) {
    const std::uint16_t i = low_index()[c];
    return i == kNotInTable ? kFoldsToItself : i;
  }
  const auto& points = unicode_tables::folded_code_points;
  const auto found = std::lower_bound(points.begin(), points.end(), c);
  if (found == points.end() || *found != c) return kFoldsToItself;
  return static_cast<std::size_t>(found - points.begin());
}

// Appends the fold of the code point that starts at `at` (not ASCII) and moves `at` past it.
void append_folded_code_point(std::string_view text, std::size_t& at, std::string& out) {
  const std::size_t begin = at;
  const char32_t c = next_code_point(text, at);
  const std::size_t index = fold_index(c);
  if (index == kFoldsToItself) {
    // Folds to itself; an invalid byte stands for U+FFFD.
    if (c == U'\uFFFD' && at - begin == 1) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(begin, at - begin));
    }
    return;
  }
  const std::size_t from = index == 0 ? 0 : unicode_tables::fold_ends[index - 1];
  out.append(unicode_tables::fold_texts.substr(from, unicode_tables::fold_ends[index] - from));
}

}  // namespace

void TextFold::append(std::string_view text, std::string& out) const {
  for (std::size_t at = 0; at < text.size();) {
    if (is_ascii(text[at])) {
      out.push_back(fold_ascii(text[at++]));
    } else {
      append_folded_code_point(text, at, out);
    }
  }
}

std::string TextFold::fold(std::string_view text) const {
  std::string out;
  append(text, out);
  return out;
}

TextFold::Mapped TextFold::fold_mapped(std::string_view text) const {
  Mapped mapped;
  for (std::size_t at = 0; at < text.size();) {
    const auto begin = static_cast<std::uint32_t>(at);
    const std::size_t before = mapped.text.size();
    if (is_ascii(text[at])) {
      mapped.text.push_back(fold_ascii(text[at++]));
    } else {
      append_folded_code_point(text, at, mapped.text);
    }
    const std::size_t appended = mapped.text.size() - before;
    mapped.begin.insert(mapped.begin.end(), appended, begin);
    mapped.end.insert(mapped.end.end(), appended, static_cast<std::uint32_t>(at));
  }
  return mapped;
}

}  // namespace kelvo
