// The words of a search query. The query is split at white space; each word is folded (TextFold)
// and kept as plain text, punctuation and all. A word without any letter or digit is dropped, so a
// query of spaces and punctuation has no words and finds nothing. Repeated words count once; the
// longest come first, since they rule out most notes soonest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/search/text_fold.h"

namespace kelvo {

std::vector<std::string> search_words(std::string_view query, const TextFold& fold);

}  // namespace kelvo
