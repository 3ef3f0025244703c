// The page side of the request channel, the same in every shell: run first in every page load
// (before the core's start script), it defines window.__KELVO_HOST__.invoke(name, args), which
// sends {"id", "name", "args"} as JSON text (core/channel/channel_codec.h) and resolves with the
// answer's "ok" value or rejects with its "error" text, whichever answer carries that id and
// whenever it comes; and it copies the page's console messages and uncaught errors to the host as
// "<level>\t<text>", for the host's standard error. Requests and answers travel as JSON text
// because a web engine may turn some structured values into null or never settle them.
// It also defines window.__KELVO_HOST__.firstView(), which the page calls once its first view is in
// the document: the transport's painted() follows, once, when the engine has painted that view (at
// once while the page is hidden, as a window not yet shown keeps it), so a shell can show its
// window with the page drawn (core/webview/window_reveal.h). Each shell gives only its transport: a
// JavaScript expression, evaluated once, whose value is a function that takes receive(answerText)
// (to be called with each answer) and returns
//   request(text) -> nothing, or a Promise; throwing or rejecting means it could not be sent
//   console(text) -> nothing; it may throw
//   painted() -> nothing; it may throw, and a transport may leave it out
// An answer that is not JSON or carries no awaited id is dropped.
// Constant text; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

std::string channel_script(std::string_view transport);

}  // namespace kelvo
