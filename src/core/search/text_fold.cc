#include "text_fold.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace kelvo {

namespace {

// After case folding (which may bring marks: İ → i̇): compatibility forms split (ﬁ → fi,
// fullwidth → ASCII), marks dropped (ż → z), and Latin letters without a decomposition spelled in
// ASCII (ł → l, ø → o, đ → d). A second case folding catches capitals that a decomposition brings.
constexpr char kRules[] = "NFKD; [:Nonspacing Mark:] Remove; Latin-ASCII";

char fold_ascii(std::uint8_t b) { return static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b); }

}  // namespace

Result<TextFold> TextFold::create() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> transliterator(icu::Transliterator::createInstance(
      icu::UnicodeString::fromUTF8(kRules), UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !transliterator) {
    return Error{std::string("ICU transliterator: ") + u_errorName(status)};
  }
  return TextFold(std::move(transliterator));
}

TextFold::TextFold(std::unique_ptr<icu::Transliterator> transliterator)
    : transliterator_(std::move(transliterator)) {}
TextFold::TextFold(TextFold&&) noexcept = default;
TextFold& TextFold::operator=(TextFold&&) noexcept = default;
TextFold::~TextFold() = default;

const std::string& TextFold::fold_code_point(std::int32_t c) {
  if (auto found = cache_.find(c); found != cache_.end()) return found->second;
  icu::UnicodeString text(static_cast<UChar32>(c));
  text.foldCase();
  transliterator_->transliterate(text);
  text.foldCase();
  std::string folded;
  text.toUTF8String(folded);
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
