#include "core/search/text_fold.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>

namespace kelvo {

namespace {

// After case folding (which may bring marks: İ → i̇): compatibility forms split (ﬁ → fi,
// fullwidth → ASCII), marks dropped (ż → z), and Latin letters without a decomposition spelled in
// ASCII (ł → l, ø → o, đ → d). A second case folding catches capitals that a decomposition brings.
constexpr char16_t kRules[] = u"NFKD; [:Nonspacing Mark:] Remove; Latin-ASCII";

// Room for what one code point becomes: a few UTF-16 units at most (ﷺ, the longest, gives 18).
constexpr int32_t kCapacity = 64;

char fold_ascii(std::uint8_t b) { return static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b); }

}  // namespace

Result<TextFold> TextFold::create() {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parse_error{};
  Transliterator transliterator(
      utrans_openU(kRules, -1, UTRANS_FORWARD, nullptr, 0, &parse_error, &status));
  if (U_FAILURE(status) || !transliterator) {
    return Error{std::string("ICU transliterator: ") + u_errorName(status)};
  }
  return TextFold(std::move(transliterator));
}

TextFold::TextFold(Transliterator transliterator) : transliterator_(std::move(transliterator)) {}
TextFold::TextFold(TextFold&&) noexcept = default;
TextFold& TextFold::operator=(TextFold&&) noexcept = default;
TextFold::~TextFold() = default;

const std::string& TextFold::fold_code_point(std::int32_t c) {
  if (auto found = cache_.find(c); found != cache_.end()) return found->second;
  UErrorCode status = U_ZERO_ERROR;
  std::array<UChar, kCapacity> original{};
  int32_t length = 0;
  U16_APPEND_UNSAFE(original.data(), length, c);
  std::array<UChar, kCapacity> text{};
  length =
      u_strFoldCase(text.data(), kCapacity, original.data(), length, U_FOLD_CASE_DEFAULT, &status);
  int32_t limit = length;
  utrans_transUChars(transliterator_.get(), text.data(), &length, kCapacity, 0, &limit, &status);
  length =
      u_strFoldCase(original.data(), kCapacity, text.data(), length, U_FOLD_CASE_DEFAULT, &status);
  std::array<char, kCapacity * 3> utf8{};
  int32_t bytes = 0;
  u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &bytes, original.data(), length,
              &status);
  // A code point ICU cannot fold (none is known) stays as it is.
  std::string folded =
      U_SUCCESS(status) ? std::string(utf8.data(), static_cast<std::size_t>(bytes)) : std::string();
  if (U_FAILURE(status)) {
    std::array<char, 4> own{};
    int32_t n = 0;
    U8_APPEND_UNSAFE(own.data(), n, c);
    folded.assign(own.data(), static_cast<std::size_t>(n));
  }
  return cache_.emplace(c, std::move(folded)).first->second;
}

void TextFold::append(std::string_view text, std::string& out) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    if (bytes[i] < 0x80) {
      out.push_back(fold_ascii(bytes[i++]));
      continue;
    }
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    out += fold_code_point(c);
  }
}

std::string TextFold::fold(std::string_view text) {
  std::string out;
  append(text, out);
  return out;
}

TextFold::Mapped TextFold::fold_mapped(std::string_view text) {
  Mapped mapped;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const auto begin = static_cast<std::uint32_t>(i);
    std::size_t appended = 1;
    if (bytes[i] < 0x80) {
      mapped.text.push_back(fold_ascii(bytes[i++]));
    } else {
      UChar32 c;
      U8_NEXT_OR_FFFD(bytes, i, length, c);
      const std::string& folded = fold_code_point(c);
      mapped.text += folded;
      appended = folded.size();
    }
    mapped.begin.insert(mapped.begin.end(), appended, begin);
    mapped.end.insert(mapped.end.end(), appended, static_cast<std::uint32_t>(i));
  }
  return mapped;
}

}  // namespace kelvo
