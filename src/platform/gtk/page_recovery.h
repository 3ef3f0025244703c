// PageRecovery: the core's recovery policy on a WebKit view (see core/webview/recovery_policy.h):
// when the view's web process ends, the policy decides whether the page is loaded again, and its
// note goes to stderr. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>

#include "core/webview/recovery_policy.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

class PageRecovery {
 public:
  explicit PageRecovery(WebKitWebView* view,
                        std::chrono::milliseconds cool_down = kRecoveryCoolDown);
  ~PageRecovery();
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

 private:
  static void on_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               PageRecovery* self);

  GObjectPtr<WebKitWebView> view_;
  RecoveryPolicy policy_;
  gulong handler_ = 0;
};

}  // namespace kelvo::gtk
