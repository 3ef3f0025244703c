/*
 * Connects a WebKit view's process-ended signal to the recovery policy: the handler maps WebKit's
 * reason to a PageEnd, hands it to the policy with the current time and carries out the decision
 * before it returns. The signal holds a bare pointer to the object, so the destructor has to
 * disconnect it.
 */
#include "platform/gtk/page_recovery.h"

#include <iostream>

namespace kelvo::gtk {
namespace {

PageEnd page_end(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return PageEnd::asked_by_program;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return PageEnd::memory_limit;
    // A value outside the three cases also leaves the switch and counts as a crash.
    case WEBKIT_WEB_PROCESS_CRASHED:
      break;
  }
  return PageEnd::crashed;
}

}  // namespace

PageRecovery::PageRecovery(WebKitWebView* view, std::chrono::milliseconds cool_down)
    : view_(retain(view)), policy_(cool_down) {
  handler_ = g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_process_ended), this);
}

PageRecovery::~PageRecovery() {
  // A destroyed view has dropped its handlers already.
  if (g_signal_handler_is_connected(view_.get(), handler_)) {
    g_signal_handler_disconnect(view_.get(), handler_);
  }
}

void PageRecovery::on_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                    PageRecovery* self) {
  const RecoveryDecision decision =
      self->policy_.page_ended(page_end(reason), RecoveryPolicy::Clock::now());
  std::cerr << decision.note << std::endl;
  if (decision.reload) webkit_web_view_reload(view);
}

}  // namespace kelvo::gtk
