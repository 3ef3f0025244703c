// WindowReveal: shows the window once its page has painted its first view, or after the patience
// (core/webview/window_reveal.h), whichever comes first; until then the window stays hidden, so the
// user never sees the web view's empty colour. The page's report is the channel shim's painted()
// message. Created, used and destroyed on the main thread, before the window is shown and while
// the window and its view live.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

#include "core/webview/window_reveal.h"

namespace kelvo::gtk {

class WindowReveal {
 public:
  WindowReveal(GtkWindow* window, WebKitWebView* view,
               std::chrono::milliseconds patience = kRevealPatience);
  ~WindowReveal();
  WindowReveal(const WindowReveal&) = delete;
  WindowReveal& operator=(const WindowReveal&) = delete;

 private:
  static void on_painted(WebKitUserContentManager* content, WebKitJavascriptResult* message,
                         WindowReveal* self);
  static gboolean on_patience_over(gpointer self);
  void show();

  GtkWindow* window_;
  WebKitUserContentManager* content_;
  gulong painted_handler_ = 0;
  guint patience_timer_ = 0;
};

}  // namespace kelvo::gtk
