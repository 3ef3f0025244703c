// The Unicode facts search needs, as tables that kelvo_unicode_tables (src/build_tools) writes at
// build time from the build machine's ICU: the program itself carries no Unicode library, and every
// system folds text exactly alike. Read-only data; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvo::unicode_tables {

struct Range {
  char32_t first;
  char32_t last;  // inclusive
};

// Every code point from U+0080 up whose fold (see text_fold.h) is not the code point itself, in
// ascending order; fold_ends[i] is where the fold of folded_code_points[i] ends in fold_texts (it
// starts where the one before ends, or at 0). A fold may be empty (marks).
extern const std::span<const char32_t> folded_code_points;
extern const std::span<const std::uint32_t> fold_ends;
extern const std::string_view fold_texts;

// Ascending, disjoint ranges: ICU's u_isUWhiteSpace and u_isalnum.
extern const std::span<const Range> white_space;
extern const std::span<const Range> letters_and_digits;

}  // namespace kelvo::unicode_tables
