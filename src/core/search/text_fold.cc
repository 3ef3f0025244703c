#include "core/search/text_fold.h"

#include <algorithm>

#include "core/search/unicode_tables.h"
#include "core/utf8.h"

namespace kelvo {

namespace {

char fold_ascii(char b) { return b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : b; }

bool is_ascii(char b) { return static_cast<unsigned char>(b) < 0x80; }

// Appends the fold of the code point that starts at `at` (not ASCII) and moves `at` past it.
void append_folded_code_point(std::string_view text, std::size_t& at, std::string& out) {
  const std::size_t begin = at;
  const char32_t c = next_code_point(text, at);
  const auto& points = unicode_tables::folded_code_points;
  const auto found = std::lower_bound(points.begin(), points.end(), c);
  if (found == points.end() || *found != c) {
    // Folds to itself; an invalid byte stands for U+FFFD.
    if (c == U'\uFFFD' && at - begin == 1) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(text.substr(begin, at - begin));
    }
    return;
  }
  const auto index = static_cast<std::size_t>(found - points.begin());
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
