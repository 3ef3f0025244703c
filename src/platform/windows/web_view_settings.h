// The settings of Kelvo's web view, so that it behaves as a program and not a browser: no browser
// keys (reload, zoom, find, print, developer tools), no zoom by keys, wheel or pinch, no swipe back
// and forward, no status bar, no password or form filling, and developer tools only in a debug
// build. The context menu and the refused keys have their own parts (context_menu_policy.h,
// key_policy.h). Main thread only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include "core/base/result.h"

namespace kelvo::win32 {

// Developer tools in a debug build only.
#ifdef NDEBUG
inline constexpr bool kDeveloperTools = false;
#else
inline constexpr bool kDeveloperTools = true;
#endif

// Needs a runtime whose settings have swipe navigation (ICoreWebView2Settings6).
Result<void> apply_web_view_settings(const Microsoft::WRL::ComPtr<ICoreWebView2>& view);

}  // namespace kelvo::win32
