// CloseGuard: the core's close protocol on a GTK window and its web view (see
// core/webview/close_protocol.h): the window's delete-event asks the page before the window closes,
// within the patience. Created, used and destroyed on the main thread; it holds its own references
// to the window and the view, so it may outlive the window's destruction.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

#include "core/webview/close_protocol.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

class CloseGuard {
 public:
  CloseGuard(GtkWindow* window, WebKitWebView* view,
             std::chrono::milliseconds patience = kPagePatience);
  ~CloseGuard();
  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;

 private:
  static gboolean on_delete(GtkWidget* window, GdkEvent* event, CloseGuard* self);
  static void on_page_answered(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean on_patience_over(gpointer self);
  void take(CloseProtocol::Step step);

  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitWebView> view_;
  std::chrono::milliseconds patience_;
  gulong delete_handler_ = 0;
  CloseProtocol protocol_;
  // State below is set while the page is asked.
  GObjectPtr<GCancellable> asking_;  // cancelled when the answer is no longer awaited
  guint patience_timer_ = 0;
};

}  // namespace kelvo::gtk
