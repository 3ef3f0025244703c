// TextFold: the form in which search compares text. Letter case, diacritics and compatibility
// variants are folded away, for every script: "Żółw", "ŻÓŁW" and "zolw" all become "zolw", "Straße"
// becomes "strasse", "ΣΟΦΟΣ" and "σοφος" become one text. Each code point folds on its own, so a
// folded text maps back to the code points it came from. The folds come from a table made at build
// time (unicode_tables.h), so every system folds alike. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class TextFold {
 public:
  // Appends the fold of UTF-8 `text` to `out`; an invalid byte folds as U+FFFD.
  void append(std::string_view text, std::string& out) const;
  std::string fold(std::string_view text) const;

  // The fold of `text`, and for each folded byte the original byte range of the code point that
  // gave it.
  struct Mapped {
    std::string text;
    std::vector<std::uint32_t> begin;
    std::vector<std::uint32_t> end;
  };
  Mapped fold_mapped(std::string_view text) const;
};

}  // namespace kelvo
