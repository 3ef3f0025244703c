// NavigationGuard: keeps a web view on the app's own page. Every navigation to another origin is
// cancelled and every new window refused (both noted on stderr), so no other document can ever use
// the request channel. Main thread only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include "core/base/result.h"
#include "platform/windows/event_registration.h"

namespace kelvo::win32 {

class NavigationGuard {
 public:
  static Result<NavigationGuard> guard(const Microsoft::WRL::ComPtr<ICoreWebView2>& view);

 private:
  NavigationGuard(EventRegistration navigations, EventRegistration new_windows)
      : navigations_(std::move(navigations)), new_windows_(std::move(new_windows)) {}
  EventRegistration navigations_;
  EventRegistration new_windows_;
};

}  // namespace kelvo::win32
