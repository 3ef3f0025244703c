// Reading the JSON text of a request that arrives on a channel (the web view's, the test front
// end's). Everything that later walks a request's value (argument reading, binding, writing the
// answer) recurses into it, so the nesting is limited here, while parsing, which itself never
// recurses. A number outside the range of a double is refused too, not read as infinity.
// Stateless; any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "core/base/result.h"

namespace kelvo {

// Far above anything the page sends: arguments are an object of at most a few levels.
inline constexpr int kMaxRequestDepth = 64;

// The parsed request, or "request nested deeper than 64 levels", or the parser's message.
Result<nlohmann::json> parse_request_json(std::string_view text);

}  // namespace kelvo
