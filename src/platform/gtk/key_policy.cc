#include "platform/gtk/key_policy.h"

namespace kelvo::gtk {
namespace {

// The mouse's back and forward buttons as X reports them.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

Key key_of(guint keyval) {
  switch (gdk_keyval_to_lower(keyval)) {
    case GDK_KEY_F5:
      return Key::f5;
    case GDK_KEY_r:
      return Key::r;
    case GDK_KEY_Left:
      return Key::left;
    case GDK_KEY_Right:
      return Key::right;
    case GDK_KEY_Home:
      return Key::home;
    case GDK_KEY_plus:
      return Key::plus;
    case GDK_KEY_minus:
      return Key::minus;
    case GDK_KEY_equal:
      return Key::equal;
    case GDK_KEY_0:
      return Key::digit_0;
    case GDK_KEY_KP_Add:
      return Key::keypad_add;
    case GDK_KEY_KP_Subtract:
      return Key::keypad_subtract;
    case GDK_KEY_KP_0:
      return Key::keypad_0;
    case GDK_KEY_Back:
      return Key::browser_back;
    case GDK_KEY_Forward:
      return Key::browser_forward;
    case GDK_KEY_Reload:
    case GDK_KEY_Refresh:
      return Key::browser_refresh;
    case GDK_KEY_HomePage:
      return Key::browser_home;
    case GDK_KEY_ZoomIn:
      return Key::zoom_in;
    case GDK_KEY_ZoomOut:
      return Key::zoom_out;
    default:
      return Key::other;
  }
}

MouseButton button_of(guint button) {
  if (button == kBackButton) return MouseButton::back;
  if (button == kForwardButton) return MouseButton::forward;
  return MouseButton::other;
}

gboolean on_key(GtkWidget*, GdkEventKey* event, gpointer) {
  return is_refused_key(key_press_of(*event));
}

gboolean on_button(GtkWidget*, GdkEventButton* event, gpointer) {
  return is_refused_button(button_of(event->button));
}

}  // namespace

KeyPress key_press_of(const GdkEventKey& event) {
  // Only the modifiers GTK's shortcuts use: Num Lock and Caps Lock must not let a key through.
  const guint modifiers = event.state & gtk_accelerator_get_default_mod_mask();
  return {key_of(event.keyval), (modifiers & GDK_CONTROL_MASK) != 0,
          (modifiers & GDK_MOD1_MASK) != 0};
}

void refuse_browser_keys(WebKitWebView* view) {
  // Connected before the view's own handlers run (they are the class's), so these come first.
  g_signal_connect(view, "key-press-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(view, "key-release-event", G_CALLBACK(on_key), nullptr);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button), nullptr);
  g_signal_connect(view, "button-release-event", G_CALLBACK(on_button), nullptr);
}

}  // namespace kelvo::gtk
