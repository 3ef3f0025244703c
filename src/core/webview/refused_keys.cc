/*
 * Decides whether a key press or mouse button is refused; keys are looked up in one constant
 * table. An entry matches when its key is the one pressed and the modifier it names is held,
 * whatever else is held too. A key without an entry, Key::other among them, goes through.
 */
#include "core/webview/refused_keys.h"

#include <algorithm>
#include <array>

namespace kelvo {
namespace {

enum class Needs { nothing, control, alt };

struct RefusedKey {
  Key key;
  Needs needs;  // further modifiers held as well still refuse it (Ctrl+F5, Ctrl+Alt+R)
};

constexpr std::array kRefusedKeys = {
    RefusedKey{Key::f5, Needs::nothing},
    RefusedKey{Key::browser_back, Needs::nothing},
    RefusedKey{Key::browser_forward, Needs::nothing},
    RefusedKey{Key::browser_refresh, Needs::nothing},
    RefusedKey{Key::browser_home, Needs::nothing},
    RefusedKey{Key::zoom_in, Needs::nothing},
    RefusedKey{Key::zoom_out, Needs::nothing},
    RefusedKey{Key::r, Needs::control},
    RefusedKey{Key::plus, Needs::control},
    RefusedKey{Key::minus, Needs::control},
    RefusedKey{Key::equal, Needs::control},
    RefusedKey{Key::digit_0, Needs::control},
    RefusedKey{Key::keypad_add, Needs::control},
    RefusedKey{Key::keypad_subtract, Needs::control},
    RefusedKey{Key::keypad_0, Needs::control},
    RefusedKey{Key::left, Needs::alt},
    RefusedKey{Key::right, Needs::alt},
    RefusedKey{Key::home, Needs::alt},
};

bool held(Needs needs, const KeyPress& press) {
  switch (needs) {
    case Needs::nothing:
      return true;
    case Needs::control:
      return press.control;
    case Needs::alt:
      return press.alt;
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above.
  return false;
}

}  // namespace

bool is_refused_key(const KeyPress& press) {
  return std::any_of(kRefusedKeys.begin(), kRefusedKeys.end(), [&](const RefusedKey& refused) {
    // Ctrl+R matches the r entry; Alt+R meets the same entry, but control is not held, so it
    // passes.
    return refused.key == press.key && held(refused.needs, press);
  });
}

// An enumerator added to MouseButton is refused too unless this test changes.
bool is_refused_button(MouseButton button) { return button != MouseButton::other; }

}  // namespace kelvo
