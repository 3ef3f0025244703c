// TextFold: the form in which search compares text. Letter case, diacritics and compatibility
// variants are folded away ("Żółw", "ŻÓŁW" and "zolw" all become "zolw"), for every script.
// Each code point folds on its own, so a folded text maps back to the original code points, and
// the fold of a code point is computed by ICU once and then kept.
// Not thread-safe: one owner folds at a time.
#pragma once

#include <unicode/translit.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TextFold {
 public:
  TextFold();
  // Appends the fold of UTF-8 `text` to `out`. Invalid bytes fold to U+FFFD.
  void append(std::string_view text, std::string& out);
  std::string operator()(std::string_view text) {
    std::string out;
    append(text, out);
    return out;
  }
  // Like append, and for every byte appended, the offset of the original code point it came from.
  void append_mapped(std::string_view text, std::string& out, std::vector<std::size_t>& origin);

 private:
  const std::string& fold_code_point(char32_t c);

  std::unique_ptr<icu::Transliterator> transliterator_;
  std::unordered_map<char32_t, std::string> cache_;
};
