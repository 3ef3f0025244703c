// KeyPolicy: keeps a WebView2 view free of a browser's keys. The engine's own browser keys are off
// in its settings (web_view_settings.h); on top of that, every key the core's table refuses
// (core/webview/refused_keys.h) is taken in the controller's AcceleratorKeyPressed event, before
// the engine or the page sees it, with the same table as every other shell. Main thread only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include "core/base/result.h"
#include "core/webview/refused_keys.h"
#include "platform/windows/event_registration.h"

namespace kelvo::win32 {

class KeyPolicy {
 public:
  static Result<KeyPolicy> refuse_browser_keys(
      const Microsoft::WRL::ComPtr<ICoreWebView2Controller>& controller);

 private:
  explicit KeyPolicy(EventRegistration keys) : keys_(std::move(keys)) {}
  EventRegistration keys_;
};

// A virtual key with the modifiers as the core's table speaks of them.
KeyPress key_press_of(UINT virtual_key, bool control, bool alt);

}  // namespace kelvo::win32
