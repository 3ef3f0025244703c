// The options the shell creates its WebView2 environment with: Polish as the browser's language
// (its own menus and messages, whatever the system's), and the app's scheme (core/webview/
// app_origin.h) registered as a secure scheme with a host, so that the page has the same origin,
// and with it the same storage, as under every other shell, and a secure context. The SDK's own
// implementation is built on WRL, which mingw-w64 lacks; this one is fixed at creation and refuses
// to be changed. Read by the runtime on the thread that creates the environment.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

namespace kelvo::win32 {

inline constexpr wchar_t kBrowserLanguage[] = L"pl-PL";

Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> environment_options();

}  // namespace kelvo::win32
