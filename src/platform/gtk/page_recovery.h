// PageRecovery: brings the interface back when the page's web process ends unasked (a crash, or the
// engine's memory limit), so the window is never left blank. The view loads the app's page again;
// its first storage request opens the database afresh, which rolls back whatever transaction the
// lost page left open. A page that ends again within the cool-down after being brought back is left
// as it is, since reloading it would only spin. Every end is noted on stderr. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>
#include <optional>

#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

inline constexpr std::chrono::seconds kRecoveryCoolDown{10};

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
  std::chrono::milliseconds cool_down_;
  gulong handler_ = 0;
  std::optional<std::chrono::steady_clock::time_point> last_reload_;
};

}  // namespace kelvo::gtk
