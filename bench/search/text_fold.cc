#include "text_fold.h"

#include <unicode/utf8.h>

#include <stdexcept>

namespace {

// After case folding (which may bring marks: İ → i̇): compatibility forms split (ﬁ → fi, fullwidth
// → ASCII), marks dropped (ż → z), and Latin letters without a decomposition spelled in ASCII
// (ł → l, ø → o). A second case folding catches capitals that a decomposition brings (ᴬ → A).
constexpr char kRules[] = "NFKD; [:Nonspacing Mark:] Remove; Latin-ASCII";

}  // namespace

TextFold::TextFold() {
  UErrorCode status = U_ZERO_ERROR;
  transliterator_.reset(icu::Transliterator::createInstance(
      icu::UnicodeString::fromUTF8(kRules), UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !transliterator_) {
    throw std::runtime_error(std::string("ICU transliterator: ") + u_errorName(status));
  }
}

const std::string& TextFold::fold_code_point(char32_t c) {
  auto found = cache_.find(c);
  if (found != cache_.end()) return found->second;
  icu::UnicodeString text(static_cast<UChar32>(c));
  text.foldCase();
  transliterator_->transliterate(text);
  text.foldCase();
  std::string folded;
  text.toUTF8String(folded);
  return cache_.emplace(c, std::move(folded)).first->second;
}

void TextFold::append(std::string_view text, std::string& out) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const uint8_t b = bytes[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
      ++i;
      continue;
    }
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    out += fold_code_point(static_cast<char32_t>(c));
  }
}

void TextFold::append_mapped(std::string_view text, std::string& out,
                             std::vector<std::size_t>& origin) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const auto start = static_cast<std::size_t>(i);
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, i, length, c);
    const std::string& folded =
        c < 0x80 ? std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c))
                 : fold_code_point(static_cast<char32_t>(c));
    out += folded;
    origin.insert(origin.end(), folded.size(), start);
  }
}
