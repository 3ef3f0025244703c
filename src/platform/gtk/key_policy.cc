/*
 * Swallows browser shortcuts before the web view acts on them. refuse_browser_keys connects one
 * handler to key press and release and another to button press and release; a TRUE from either
 * ends GTK's handling of that event. is_browser_key decides from the key and its modifiers alone
 * and keeps no state.
 */
#include "platform/gtk/key_policy.h"

namespace kelvo::gtk {
namespace {

// The mouse's back and forward buttons as X reports them.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

bool is_navigation_key(guint key) {
  switch (key) {
    case GDK_KEY_Back:
    case GDK_KEY_Forward:
    case GDK_KEY_Reload:
    case GDK_KEY_Refresh:
    case GDK_KEY_HomePage:
    case GDK_KEY_ZoomIn:
    case GDK_KEY_ZoomOut:
      return true;
    default:
      return false;
  }
}

// Checked only with Ctrl held, so typing these characters still works. The keypad has keyvals of
// its own.
bool is_zoom_key(guint key) {
  switch (key) {
    case GDK_KEY_plus:
    case GDK_KEY_minus:
    case GDK_KEY_equal:
    case GDK_KEY_0:
    case GDK_KEY_KP_Add:
    case GDK_KEY_KP_Subtract:
    case GDK_KEY_KP_0:
      return true;
    default:
      return false;
  }
}

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer) { return is_browser_key(*event); }

gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer) {
  return event->button == kBackButton || event->button == kForwardButton;
}

}  // namespace

bool is_browser_key(const GdkEventKey& event) {
  // Drops Caps Lock and Num Lock. Shift is not tested below, so Ctrl+Shift+R is refused too.
  const guint modifiers = event.state & gtk_accelerator_get_default_mod_mask();
  const bool control = (modifiers & GDK_CONTROL_MASK) != 0;
  const bool alt = (modifiers & GDK_MOD1_MASK) != 0;
  // Shift or Caps Lock turns r into R; lowering it lets one comparison catch both.
  const guint key = gdk_keyval_to_lower(event.keyval);
  if (key == GDK_KEY_F5 || is_navigation_key(key)) return true;
  if (control && key == GDK_KEY_r) return true;
  if (control && is_zoom_key(key)) return true;
  return alt && (key == GDK_KEY_Left || key == GDK_KEY_Right || key == GDK_KEY_Home);
}

void refuse_browser_keys(WebKitWebView* view) {
  // Connected before the view's own handlers run (they are the class's), so these come first.
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(view, "key-release-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button), nullptr);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_button), nullptr);
}

}  // namespace kelvo::gtk
