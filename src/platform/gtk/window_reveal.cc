#include "platform/gtk/window_reveal.h"

#include <string>

#include "platform/gtk/channel_shim.h"

namespace kelvo::gtk {

WindowReveal::WindowReveal(GtkWindow* window, WebKitWebView* view,
                           std::chrono::milliseconds patience)
    : window_(window), content_(webkit_web_view_get_user_content_manager(view)) {
  // The view is ready to show with the window; the window itself waits. Realised, the window
  // gives the view what it needs to lay the page out meanwhile.
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_realize(GTK_WIDGET(window));
  webkit_user_content_manager_register_script_message_handler(content_, kPaintedHandler);
  painted_handler_ = g_signal_connect(
      content_, (std::string("script-message-received::") + kPaintedHandler).c_str(),
      G_CALLBACK(on_painted), this);
  patience_timer_ = g_timeout_add(static_cast<guint>(patience.count()), on_patience_over, this);
}

WindowReveal::~WindowReveal() {
  g_clear_handle_id(&patience_timer_, g_source_remove);
  g_signal_handler_disconnect(content_, painted_handler_);
  webkit_user_content_manager_unregister_script_message_handler(content_, kPaintedHandler);
}

void WindowReveal::on_painted(WebKitUserContentManager*, WebKitJavascriptResult*,
                              WindowReveal* self) {
  self->show();
}

gboolean WindowReveal::on_patience_over(gpointer self) {
  auto* reveal = static_cast<WindowReveal*>(self);
  reveal->patience_timer_ = 0;
  reveal->show();
  return G_SOURCE_REMOVE;
}

void WindowReveal::show() {
  g_clear_handle_id(&patience_timer_, g_source_remove);
  // Once: a later report (a reloaded page's) finds the window shown, perhaps hidden by no one.
  if (gtk_widget_get_visible(GTK_WIDGET(window_))) return;
  gtk_widget_show(GTK_WIDGET(window_));
}

}  // namespace kelvo::gtk
