#include "platform/gtk/close_guard.h"

namespace kelvo::gtk {
namespace {

// Runs in the page's own world, where the page sets the function. A page without one (still
// loading, or nothing to save) answers at once. Only a plain `false` keeps the window open.
constexpr const char* kAskPage =
    "const beforeClose = window.__KELVO_BEFORE_CLOSE__;"
    "return typeof beforeClose !== 'function' || (await beforeClose()) !== false;";

}  // namespace

CloseGuard::CloseGuard(GtkWindow* window, WebKitWebView* view, std::chrono::milliseconds patience)
    : window_(retain(window)), view_(retain(view)), patience_(patience) {
  delete_handler_ = g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), this);
}

CloseGuard::~CloseGuard() {
  // A destroyed window has dropped its handlers already.
  if (g_signal_handler_is_connected(window_.get(), delete_handler_)) {
    g_signal_handler_disconnect(window_.get(), delete_handler_);
  }
  g_clear_handle_id(&patience_timer_, g_source_remove);
  if (asking_) g_cancellable_cancel(asking_.get());
}

gboolean CloseGuard::on_delete(GtkWidget*, GdkEvent*, CloseGuard* self) {
  // A second press of the close button while the page is asked changes nothing.
  if (self->asking_ || self->closed_) return TRUE;
  self->asking_.reset(g_cancellable_new());
  webkit_web_view_call_async_javascript_function(self->view_.get(), kAskPage, -1, nullptr, nullptr,
                                                 nullptr, self->asking_.get(), on_page_answered,
                                                 self);
  self->patience_timer_ =
      g_timeout_add(static_cast<guint>(self->patience_.count()), on_patience_over, self);
  return TRUE;
}

void CloseGuard::on_page_answered(GObject* view, GAsyncResult* result, gpointer self) {
  GError* raw_error = nullptr;
  const GObjectPtr<JSCValue> answer(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, &raw_error));
  const GErrorPtr error(raw_error);
  // Cancelled means the guard closed the window already or is gone; it must not be touched.
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* guard = static_cast<CloseGuard*>(self);
  // The page keeps the window open when it could not save and has told the user so; the next
  // press of the close button asks it again. A page that failed in some other way closes.
  if (!error && jsc_value_is_boolean(answer.get()) && !jsc_value_to_boolean(answer.get())) {
    guard->keep_open();
    return;
  }
  guard->close_now();
}

void CloseGuard::keep_open() {
  g_clear_handle_id(&patience_timer_, g_source_remove);
  asking_.reset();
}

gboolean CloseGuard::on_patience_over(gpointer self) {
  auto* guard = static_cast<CloseGuard*>(self);
  guard->patience_timer_ = 0;
  guard->close_now();
  return G_SOURCE_REMOVE;
}

void CloseGuard::close_now() {
  if (closed_) return;
  closed_ = true;
  g_clear_handle_id(&patience_timer_, g_source_remove);
  g_cancellable_cancel(asking_.get());
  gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

}  // namespace kelvo::gtk
