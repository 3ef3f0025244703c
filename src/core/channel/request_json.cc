/*
 * Parses a request's text with a callback that stops at too deep a nesting, and turns both that
 * stop and the parser's own exceptions into error results.
 */
#include "core/channel/request_json.h"

#include <string>

namespace kelvo {

namespace {

struct TooDeep {};

}  // namespace

Result<nlohmann::json> parse_request_json(std::string_view text) {
  try {
    return nlohmann::json::parse(
        text, [](int depth, nlohmann::json::parse_event_t event, const nlohmann::json&) {
          const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                             event == nlohmann::json::parse_event_t::array_start;
          // The outermost container opens at depth 0, so 64 nested levels pass and the 65th
          // throws.
          if (opens && depth >= kMaxRequestDepth) throw TooDeep{};
          return true;
        });
  } catch (const TooDeep&) {
    return Error{"request nested deeper than " + std::to_string(kMaxRequestDepth) + " levels"};
  } catch (const nlohmann::json::exception& failure) {
    return Error{failure.what()};
  }
}

}  // namespace kelvo
