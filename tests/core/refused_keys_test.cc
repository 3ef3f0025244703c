// Which keys and buttons a web view refuses: the browser's reload, back, forward and zoom, and
// nothing a text field needs (the editing keys, plain letters, Alt or Ctrl with other keys).
#include "core/webview/refused_keys.h"

#include <gtest/gtest.h>

#include "support/param_name.h"

namespace kelvo {
namespace {

// Checks two functions that decide from their argument alone whether a web view refuses a key
// press or a mouse button. The table pairs refused combinations with near misses of the same key,
// so that a rule drawn too wide fails as surely as one drawn too narrow.
struct KeyCase {
  const char* name;
  KeyPress press;
  bool refused;
};

class RefusedKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(RefusedKeysTest, RefusesOnlyTheBrowserKeys) {
  EXPECT_EQ(is_refused_key(GetParam().press), GetParam().refused);
}

// These names stand for the second and third fields of KeyPress, so a press with Alt alone needs a
// plain false in the place of Ctrl.
constexpr bool kCtrl = true;
constexpr bool kAlt = true;

// F5, the browser keys and the zoom keys are refused with no modifier held. R, plus, minus and
// zero need Ctrl, and left, right and home need Alt. The other modifier does not lift a refusal:
// Ctrl+Alt+R is refused like Ctrl+R. It does not cause one either: Alt+R and Ctrl+Left pass.
INSTANTIATE_TEST_SUITE_P(
    , RefusedKeysTest,
    ::testing::Values(
        KeyCase{"F5", {Key::f5}, true}, KeyCase{"CtrlF5", {Key::f5, kCtrl}, true},
        KeyCase{"AltF5", {Key::f5, false, kAlt}, true}, KeyCase{"CtrlR", {Key::r, kCtrl}, true},
        KeyCase{"CtrlAltR", {Key::r, kCtrl, kAlt}, true},
        KeyCase{"AltLeft", {Key::left, false, kAlt}, true},
        KeyCase{"AltRight", {Key::right, false, kAlt}, true},
        KeyCase{"AltHome", {Key::home, false, kAlt}, true},
        KeyCase{"CtrlAltLeft", {Key::left, kCtrl, kAlt}, true},
        KeyCase{"BrowserBack", {Key::browser_back}, true},
        KeyCase{"BrowserForward", {Key::browser_forward}, true},
        KeyCase{"BrowserRefresh", {Key::browser_refresh}, true},
        KeyCase{"BrowserHome", {Key::browser_home}, true}, KeyCase{"ZoomIn", {Key::zoom_in}, true},
        KeyCase{"ZoomOut", {Key::zoom_out}, true}, KeyCase{"CtrlPlus", {Key::plus, kCtrl}, true},
        KeyCase{"CtrlEqual", {Key::equal, kCtrl}, true},
        KeyCase{"CtrlMinus", {Key::minus, kCtrl}, true},
        KeyCase{"CtrlZero", {Key::digit_0, kCtrl}, true},
        KeyCase{"CtrlKeypadAdd", {Key::keypad_add, kCtrl}, true},
        KeyCase{"CtrlKeypadSubtract", {Key::keypad_subtract, kCtrl}, true},
        KeyCase{"CtrlKeypadZero", {Key::keypad_0, kCtrl}, true}, KeyCase{"PlainR", {Key::r}, false},
        KeyCase{"AltR", {Key::r, false, kAlt}, false}, KeyCase{"Left", {Key::left}, false},
        KeyCase{"CtrlLeft", {Key::left, kCtrl}, false}, KeyCase{"Right", {Key::right}, false},
        KeyCase{"Home", {Key::home}, false}, KeyCase{"CtrlHome", {Key::home, kCtrl}, false},
        KeyCase{"Plus", {Key::plus}, false}, KeyCase{"Minus", {Key::minus}, false},
        KeyCase{"AltMinus", {Key::minus, false, kAlt}, false},
        KeyCase{"Zero", {Key::digit_0}, false}, KeyCase{"KeypadZero", {Key::keypad_0}, false},
        KeyCase{"OtherKey", {Key::other}, false},
        KeyCase{"CtrlAltOtherKey", {Key::other, kCtrl, kAlt}, false}),
    testing::ByName());

TEST(RefusedButtonsTest, RefusesTheBackAndForwardButtonsOnly) {
  EXPECT_TRUE(is_refused_button(MouseButton::back));
  EXPECT_TRUE(is_refused_button(MouseButton::forward));
  // Buttons without a meaning of their own here are reported as "other" and must keep working.
  EXPECT_FALSE(is_refused_button(MouseButton::other));
}

}  // namespace
}  // namespace kelvo
