// GTK's key events as the core's table of refused keys sees them (the table itself is tested in
// tests/core/refused_keys_test.cc): each key GTK may report, in either letter case, on the main
// keyboard or the keypad, and only Ctrl and Alt of the modifiers.
#include "platform/gtk/key_policy.h"

#include <gtest/gtest.h>

#include <tuple>

namespace kelvo::gtk {
namespace {

struct KeyCase {
  const char* name;
  guint keyval;
  guint state;
  KeyPress press;
};

class KeyPolicyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyPolicyTest, TranslatesTheEventForTheCoresTable) {
  GdkEventKey event{};
  event.type = GDK_KEY_PRESS;
  event.keyval = GetParam().keyval;
  event.state = GetParam().state;
  const KeyPress press = key_press_of(event);
  const KeyPress& expected = GetParam().press;
  EXPECT_EQ(std::tie(press.key, press.control, press.alt),
            std::tie(expected.key, expected.control, expected.alt));
}

constexpr guint kCtrl = GDK_CONTROL_MASK;
constexpr guint kAlt = GDK_MOD1_MASK;
constexpr guint kShift = GDK_SHIFT_MASK;
// Num Lock and Caps Lock are on for many users; they must not change the key.
constexpr guint kLocks = GDK_MOD2_MASK | GDK_LOCK_MASK;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPolicyTest,
    testing::Values(KeyCase{"F5", GDK_KEY_F5, 0, {Key::f5}},
                    KeyCase{"CtrlR", GDK_KEY_r, kCtrl, {Key::r, true}},
                    KeyCase{"CtrlShiftR", GDK_KEY_R, kCtrl | kShift, {Key::r, true}},
                    KeyCase{"CtrlRWithLocks", GDK_KEY_R, kCtrl | kLocks, {Key::r, true}},
                    KeyCase{"AltLeft", GDK_KEY_Left, kAlt, {Key::left, false, true}},
                    KeyCase{"CtrlAltRight", GDK_KEY_Right, kCtrl | kAlt, {Key::right, true, true}},
                    KeyCase{"AltHome", GDK_KEY_Home, kAlt | kLocks, {Key::home, false, true}},
                    KeyCase{"Plus", GDK_KEY_plus, kShift, {Key::plus}},
                    KeyCase{"Minus", GDK_KEY_minus, 0, {Key::minus}},
                    KeyCase{"Equal", GDK_KEY_equal, 0, {Key::equal}},
                    KeyCase{"Zero", GDK_KEY_0, 0, {Key::digit_0}},
                    KeyCase{"KeypadAdd", GDK_KEY_KP_Add, 0, {Key::keypad_add}},
                    KeyCase{"KeypadSubtract", GDK_KEY_KP_Subtract, 0, {Key::keypad_subtract}},
                    KeyCase{"KeypadZero", GDK_KEY_KP_0, 0, {Key::keypad_0}},
                    KeyCase{"BrowserBack", GDK_KEY_Back, 0, {Key::browser_back}},
                    KeyCase{"BrowserForward", GDK_KEY_Forward, 0, {Key::browser_forward}},
                    KeyCase{"BrowserReload", GDK_KEY_Reload, 0, {Key::browser_refresh}},
                    KeyCase{"BrowserRefresh", GDK_KEY_Refresh, 0, {Key::browser_refresh}},
                    KeyCase{"BrowserHome", GDK_KEY_HomePage, 0, {Key::browser_home}},
                    KeyCase{"ZoomIn", GDK_KEY_ZoomIn, 0, {Key::zoom_in}},
                    KeyCase{"ZoomOut", GDK_KEY_ZoomOut, 0, {Key::zoom_out}},
                    KeyCase{"CtrlZ", GDK_KEY_z, kCtrl, {Key::other, true}},
                    KeyCase{"Backspace", GDK_KEY_BackSpace, kAlt, {Key::other, false, true}},
                    KeyCase{"SuperR", GDK_KEY_r, GDK_SUPER_MASK, {Key::r}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kelvo::gtk
