// The one message format of the request channel, the same on every shell (the web views' and the
// test front end's), so that a request means the same wherever it arrives:
//   request: {"id": <any JSON>, "name": "<request>", "args": {...}, "window": "<label>"}
//            "args" may be left out (then {}), "window" too (then the shell's default)
//   answer:  {"id": <the request's id>, "ok": <result>}  or  {"id": <...>, "error": "<text>"}
// Answers may come in any order; the id is what pairs an answer with its request. A message that
// is no request is still answered, with an error, under its id when one can be read (else null).
// Stateless; any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/channel/request.h"

namespace kelvo {

struct ChannelRequest {
  nlohmann::json id;            // null when the message names none or it cannot be read
  Result<HostRequest> request;  // what to route, or why the message is no request
};

// Reads one request message; its nesting is limited as parse_request_json limits it. Errors read
// "malformed request: <reason>".
ChannelRequest decode_request(std::string_view text, std::string_view default_window);

// Reads one message of a web view's page as a request of the window `window_label`, whatever
// window the message names: the shell knows which window calls, and a page cannot speak for
// another (nor use its grants).
ChannelRequest decode_page_request(std::string_view text, std::string_view window_label);

// The answer message. Invalid UTF-8 in a text is replaced rather than failing the answer.
std::string encode_answer(const nlohmann::json& id, const Result<Json>& answer);

}  // namespace kelvo
