// Which keys the web view refuses: the browser's reload, back, forward and zoom keys, and nothing a
// text field needs (the editing keys, plain letters, Alt or Ctrl with other keys).
#include "platform/gtk/key_policy.h"

#include <gtest/gtest.h>

namespace kelvo::gtk {
namespace {

struct KeyCase {
  const char* name;
  guint keyval;
  guint state;
  bool refused;
};

class KeyPolicyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyPolicyTest, RefusesOnlyTheBrowserKeys) {
  GdkEventKey event{};
  event.type = GDK_KEY_PRESS;
  event.keyval = GetParam().keyval;
  event.state = GetParam().state;
  EXPECT_EQ(is_browser_key(event), GetParam().refused);
}

constexpr guint kCtrl = GDK_CONTROL_MASK;
constexpr guint kAlt = GDK_MOD1_MASK;
constexpr guint kShift = GDK_SHIFT_MASK;
// Num Lock and Caps Lock are on for many users; they must not let a key through.
constexpr guint kLocks = GDK_MOD2_MASK | GDK_LOCK_MASK;

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPolicyTest,
    testing::Values(
        KeyCase{"F5", GDK_KEY_F5, 0, true}, KeyCase{"CtrlF5", GDK_KEY_F5, kCtrl, true},
        KeyCase{"CtrlR", GDK_KEY_r, kCtrl, true},
        KeyCase{"CtrlShiftR", GDK_KEY_R, kCtrl | kShift, true},
        KeyCase{"CtrlRWithLocks", GDK_KEY_R, kCtrl | kLocks, true},
        KeyCase{"AltLeft", GDK_KEY_Left, kAlt, true},
        KeyCase{"AltRight", GDK_KEY_Right, kAlt, true},
        KeyCase{"AltHome", GDK_KEY_Home, kAlt, true}, KeyCase{"BrowserBack", GDK_KEY_Back, 0, true},
        KeyCase{"BrowserForward", GDK_KEY_Forward, 0, true},
        KeyCase{"BrowserReload", GDK_KEY_Reload, 0, true},
        KeyCase{"CtrlPlus", GDK_KEY_plus, kCtrl | kShift, true},
        KeyCase{"CtrlEqual", GDK_KEY_equal, kCtrl, true},
        KeyCase{"CtrlMinus", GDK_KEY_minus, kCtrl, true},
        KeyCase{"CtrlZero", GDK_KEY_0, kCtrl, true},
        KeyCase{"CtrlKeypadPlus", GDK_KEY_KP_Add, kCtrl, true},
        KeyCase{"PlainR", GDK_KEY_r, 0, false}, KeyCase{"ShiftR", GDK_KEY_R, kShift, false},
        KeyCase{"AltR", GDK_KEY_r, kAlt, false}, KeyCase{"Left", GDK_KEY_Left, 0, false},
        KeyCase{"CtrlLeft", GDK_KEY_Left, kCtrl, false},
        KeyCase{"ShiftLeft", GDK_KEY_Left, kShift, false}, KeyCase{"Home", GDK_KEY_Home, 0, false},
        KeyCase{"Minus", GDK_KEY_minus, 0, false}, KeyCase{"Zero", GDK_KEY_0, 0, false},
        KeyCase{"CtrlZ", GDK_KEY_z, kCtrl, false}, KeyCase{"CtrlA", GDK_KEY_a, kCtrl, false},
        KeyCase{"Backspace", GDK_KEY_BackSpace, 0, false},
        KeyCase{"AltBackspace", GDK_KEY_BackSpace, kAlt, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kelvo::gtk
