// TextFold: the form in which search compares text. Letter case, diacritics and compatibility
// variants are folded away, for every script: "Żółw", "ŻÓŁW" and "zolw" all become "zolw", "Straße"
// becomes "strasse", "ΣΟΦΟΣ" and "σοφος" become one text. Each code point folds on its own, so a
// folded text maps back to the code points it came from; ICU folds each distinct code point once
// and the result is kept. Only ICU's C interface is used, which Windows' own ICU offers too.
// Not thread-safe: one owner folds at a time.
#pragma once

#include <unicode/utrans.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"

namespace kelvo {

class TextFold {
 public:
  static Result<TextFold> create();
  TextFold(TextFold&&) noexcept;
  TextFold& operator=(TextFold&&) noexcept;
  ~TextFold();

  // Appends the fold of UTF-8 `text` to `out`; an invalid byte folds as U+FFFD.
  void append(std::string_view text, std::string& out);
  std::string fold(std::string_view text);

  // The fold of `text`, and for each folded byte the original byte range of the code point that
  // gave it.
  struct Mapped {
    std::string text;
    std::vector<std::uint32_t> begin;
    std::vector<std::uint32_t> end;
  };
  Mapped fold_mapped(std::string_view text);

 private:
  struct TransliteratorCloser {
    void operator()(UTransliterator* t) const { utrans_close(t); }
  };
  using Transliterator = std::unique_ptr<UTransliterator, TransliteratorCloser>;

  explicit TextFold(Transliterator transliterator);
  const std::string& fold_code_point(std::int32_t c);

  Transliterator transliterator_;
  std::unordered_map<std::int32_t, std::string> cache_;
};

}  // namespace kelvo
