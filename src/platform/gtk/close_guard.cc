/*
 * Asks the page whether the window may close before closing it. Three callbacks feed the protocol:
 * the user's close request, the page's answer and the end of the patience. They pass the step they
 * get back to take(), the one place that starts the question and its timer. All three are
 * registered with a bare pointer to the guard, so the destructor has to detach them.
 */
#include "platform/gtk/close_guard.h"

#include <optional>

namespace kelvo::gtk {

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
  // The pending call still ends after this, but with the cancelled error, on which
  // on_page_answered returns before it uses its self pointer.
  if (asking_) g_cancellable_cancel(asking_.get());
}

gboolean CloseGuard::on_delete(GtkWidget*, GdkEvent*, CloseGuard* self) {
  self->take(self->protocol_.close_requested());
  return TRUE;  // the guard closes the window itself, if at all
}

void CloseGuard::on_page_answered(GObject* view, GAsyncResult* result, gpointer self) {
  GError* raw_error = nullptr;
  const GObjectPtr<JSCValue> answer(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, &raw_error));
  const GErrorPtr error(raw_error);
  // Cancelled means the guard closed the window already or is gone; it must not be touched.
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  // Stays empty when the script failed or gave something other than a boolean, which keeps a
  // missing answer apart from a plain false.
  std::optional<bool> may_close;
  if (!error && jsc_value_is_boolean(answer.get())) may_close = jsc_value_to_boolean(answer.get());
  auto* guard = static_cast<CloseGuard*>(self);
  guard->take(guard->protocol_.page_answered(may_close));
}

gboolean CloseGuard::on_patience_over(gpointer self) {
  auto* guard = static_cast<CloseGuard*>(self);
  // Returning G_SOURCE_REMOVE ends this source, so its id is forgotten here; otherwise the
  // destructor could try to remove a source that no longer exists.
  guard->patience_timer_ = 0;
  guard->take(guard->protocol_.patience_over());
  return G_SOURCE_REMOVE;
}

void CloseGuard::take(CloseProtocol::Step step) {
  switch (step) {
    case CloseProtocol::Step::nothing:
      return;
    case CloseProtocol::Step::ask_page:
      asking_.reset(g_cancellable_new());
      webkit_web_view_call_async_javascript_function(view_.get(), kAskPageBeforeClose, -1, nullptr,
                                                     nullptr, nullptr, asking_.get(),
                                                     on_page_answered, this);
      patience_timer_ =
          g_timeout_add(static_cast<guint>(patience_.count()), on_patience_over, this);
      return;
    case CloseProtocol::Step::keep_open:
      g_clear_handle_id(&patience_timer_, g_source_remove);
      asking_.reset();
      return;
    case CloseProtocol::Step::close:
      g_clear_handle_id(&patience_timer_, g_source_remove);
      if (asking_) g_cancellable_cancel(asking_.get());
      // Destroying the widget emits no delete-event, so this does not ask the page again.
      gtk_widget_destroy(GTK_WIDGET(window_.get()));
      return;
  }
}

}  // namespace kelvo::gtk
