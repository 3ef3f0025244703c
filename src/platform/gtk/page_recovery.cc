/*
 * Reloads the view when its web process ends, unless the program ended it or the previous reload
 * made here is too recent. last_reload_ is empty until the first reload, so the first unasked end
 * always leads to one.
 */
#include "platform/gtk/page_recovery.h"

#include <iostream>

namespace kelvo::gtk {

// The view is retained so that the destructor can still ask it about the handler after the widget
// has been destroyed.
PageRecovery::PageRecovery(WebKitWebView* view, std::chrono::milliseconds cool_down)
    : view_(retain(view)), cool_down_(cool_down) {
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
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    std::cerr << "Kelvo: the page's web process was ended by the program" << std::endl;
    return;
  }
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED ? "it crashed" : "it used too much memory";
  const auto now = std::chrono::steady_clock::now();
  // With a cool-down of 10 s and a reload at 0 s, an end at 4 s is left alone and one at 12 s
  // reloads. Giving up does not move last_reload_, so the span always counts from the last real
  // reload.
  if (self->last_reload_ && now - *self->last_reload_ < self->cool_down_) {
    std::cerr << "Kelvo: the page's web process ended again soon after a reload (" << why
              << "); the page is left as it is" << std::endl;
    return;
  }
  std::cerr << "Kelvo: the page's web process ended (" << why << "); reloading the page"
            << std::endl;
  self->last_reload_ = now;
  webkit_web_view_reload(view);
}

}  // namespace kelvo::gtk
