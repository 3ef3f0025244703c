/*
 * Maps WebView2 accelerator key events to the core's KeyPress and marks as handled those that
 * is_refused_key() names. For a key going down, the handler reads the virtual key, takes the
 * modifiers from the keyboard state, and builds the press through key_press_of() and key_of(). The
 * handler keeps no state of its own; its registration lives in the returned KeyPolicy.
 */
#include "platform/windows/key_policy.h"

#include "platform/windows/com_object.h"

namespace kelvo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

Key key_of(UINT virtual_key) {
  switch (virtual_key) {
    case VK_F5:
      return Key::f5;
    case 'R':
      return Key::r;
    case VK_LEFT:
      return Key::left;
    case VK_RIGHT:
      return Key::right;
    case VK_HOME:
      return Key::home;
    case VK_OEM_PLUS:  // the key of '=' and '+' alike
      return Key::plus;
    case VK_OEM_MINUS:
      return Key::minus;
    case '0':
      return Key::digit_0;
    case VK_ADD:
      return Key::keypad_add;
    case VK_SUBTRACT:
      return Key::keypad_subtract;
    case VK_NUMPAD0:
      return Key::keypad_0;
    case VK_BROWSER_BACK:
      return Key::browser_back;
    case VK_BROWSER_FORWARD:
      return Key::browser_forward;
    case VK_BROWSER_REFRESH:
      return Key::browser_refresh;
    case VK_BROWSER_HOME:
      return Key::browser_home;
    case VK_ZOOM:
      return Key::zoom_in;
    default:
      return Key::other;
  }
}

// The high bit tells whether the key is down. The low bit is the toggle state, so a result of
// 0x0001 counts as not pressed.
bool pressed(int virtual_key) { return (::GetKeyState(virtual_key) & 0x8000) != 0; }

}  // namespace

KeyPress key_press_of(UINT virtual_key, bool control, bool alt) {
  return {key_of(virtual_key), control, alt};
}

Result<KeyPolicy> KeyPolicy::refuse_browser_keys(
    const ComPtr<ICoreWebView2Controller>& controller) {
  const auto handler = make_callback<ICoreWebView2AcceleratorKeyPressedEventHandler,
                                     IID_ICoreWebView2AcceleratorKeyPressedEventHandler>(
      [](ICoreWebView2Controller*, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
        COREWEBVIEW2_KEY_EVENT_KIND kind{};
        UINT virtual_key = 0;
        // An event that cannot be read is left unhandled, so the engine treats it as usual.
        if (FAILED(args->get_KeyEventKind(&kind)) || FAILED(args->get_VirtualKey(&virtual_key))) {
          return S_OK;
        }
        // A system key is one pressed with Alt (or F10).
        const bool system = kind == COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN;
        if (!system && kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN) return S_OK;
        // F10 pressed alone comes as a system key, so it is looked up as {Key::other, false,
        // true}, with alt set though Alt is up.
        const KeyPress press =
            key_press_of(virtual_key, pressed(VK_CONTROL), system || pressed(VK_MENU));
        return is_refused_key(press) ? args->put_Handled(TRUE) : S_OK;
      });
  EventRegistration keys = listen(controller, &ICoreWebView2Controller::add_AcceleratorKeyPressed,
                                  &ICoreWebView2Controller::remove_AcceleratorKeyPressed, handler);
  if (!keys) return Error{"the web view does not let the program refuse its browser keys"};
  return KeyPolicy(std::move(keys));
}

}  // namespace kelvo::win32
