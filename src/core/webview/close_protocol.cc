/*
 * Moves between open, asking and closed; only asking accepts an answer or a timeout, so whichever
 * comes first settles the question.
 */
#include "core/webview/close_protocol.h"

namespace kelvo {

CloseProtocol::Step CloseProtocol::close_requested() {
  if (state_ != State::open) return Step::nothing;
  state_ = State::asking;
  return Step::ask_page;
}

CloseProtocol::Step CloseProtocol::page_answered(std::optional<bool> may_close) {
  if (state_ != State::asking) return Step::nothing;
  // An empty optional does not equal false, so a failed script goes on to close.
  if (may_close == false) {
    state_ = State::open;
    return Step::keep_open;
  }
  state_ = State::closed;
  return Step::close;
}

CloseProtocol::Step CloseProtocol::patience_over() {
  if (state_ != State::asking) return Step::nothing;
  state_ = State::closed;
  return Step::close;
}

}  // namespace kelvo
