// CloseGuard: closing the window first lets the page save what it still holds, so the last
// keystrokes typed in the editor are not lost. The window's close button (or the system's close
// command) does not close it at once: the page's `window.__KELVO_BEFORE_CLOSE__`, when the page has
// set one, is called and its promise awaited; the window closes on the answer, or when the page has
// not answered within the patience (two seconds). An answer of `false` means the page could not
// save and has said so on screen: the window then stays open, and the next close asks again. No
// question is asked and nothing else is saved.
// Created, used and destroyed on the main thread; it holds its own references to the window and
// the view, so it may outlive the window's destruction.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>

#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

inline constexpr std::chrono::milliseconds kPagePatience{2000};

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
  void close_now();
  void keep_open();

  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitWebView> view_;
  std::chrono::milliseconds patience_;
  gulong delete_handler_ = 0;
  // State below is set once the page has been asked.
  GObjectPtr<GCancellable> asking_;  // cancelled when the answer is no longer awaited
  guint patience_timer_ = 0;
  bool closed_ = false;
};

}  // namespace kelvo::gtk
