// The keys and mouse buttons a web view refuses, so that it behaves as a program and not a browser:
// reload (F5, Ctrl+R, Ctrl+Shift+R), back and forward (Alt+Left, Alt+Right, Alt+Home, the mouse's
// back and forward buttons, the keyboard's browser keys) and keyboard zoom do nothing, and no key
// can throw away what the page holds. Nothing a text field needs is refused (editing keys, plain
// letters, Alt or Ctrl with other keys). A refused key reaches neither the engine nor the page.
// Each shell translates its own key event into a KeyPress; the table is the same everywhere.
// Constant data and pure functions; any thread.
#pragma once

namespace kelvo {

// The keys the table speaks of, by what they mean rather than by one system's key code: a letter
// in either case is the same key, and so is Ctrl with '+' typed with or without Shift.
enum class Key {
  other,
  f5,
  r,
  left,
  right,
  home,
  plus,
  minus,
  equal,
  digit_0,
  keypad_add,
  keypad_subtract,
  keypad_0,
  browser_back,
  browser_forward,
  browser_refresh,
  browser_home,
  zoom_in,
  zoom_out,
};

// Shift and the lock keys play no part: Ctrl+Shift+R reloads as Ctrl+R does.
struct KeyPress {
  Key key = Key::other;
  bool control = false;
  bool alt = false;
};

enum class MouseButton { other, back, forward };

bool is_refused_key(const KeyPress& press);
bool is_refused_button(MouseButton button);

}  // namespace kelvo
