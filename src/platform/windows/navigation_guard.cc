/*
 * Puts two handlers on a WebView2 view: one tests the address of a starting navigation with
 * is_app_uri() and cancels it when the test fails, the other turns down requests for new windows.
 * Neither handler keeps state. Their registrations move into the returned NavigationGuard, which
 * has to be kept for as long as the view is to be guarded.
 */
#include "platform/windows/navigation_guard.h"

#include <iostream>

#include "core/webview/app_origin.h"
#include "platform/windows/com_object.h"
#include "platform/windows/com_text.h"

namespace kelvo::win32 {

using Microsoft::WRL::ComPtr;

Result<NavigationGuard> NavigationGuard::guard(const ComPtr<ICoreWebView2>& view) {
  const auto navigation = make_callback<ICoreWebView2NavigationStartingEventHandler,
                                        IID_ICoreWebView2NavigationStartingEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
        LPWSTR raw = nullptr;
        args->get_Uri(&raw);
        const std::string uri = take_com_text(raw);
        // Returning without put_Cancel lets the navigation go on.
        if (is_app_uri(uri)) return S_OK;
        std::cerr << "Kelvo refused to leave its page for " << uri << std::endl;
        return args->put_Cancel(TRUE);
      });
  const auto new_window = make_callback<ICoreWebView2NewWindowRequestedEventHandler,
                                        IID_ICoreWebView2NewWindowRequestedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
        LPWSTR raw = nullptr;
        args->get_Uri(&raw);
        std::cerr << "Kelvo refused a new window for " << take_com_text(raw) << std::endl;
        // Handled with no new window given: the page's window.open gets null.
        return args->put_Handled(TRUE);
      });
  EventRegistration navigations = listen(view, &ICoreWebView2::add_NavigationStarting,
                                         &ICoreWebView2::remove_NavigationStarting, navigation);
  EventRegistration new_windows = listen(view, &ICoreWebView2::add_NewWindowRequested,
                                         &ICoreWebView2::remove_NewWindowRequested, new_window);
  // Either failure gives the error, so a guard holding just one of the two handlers is not
  // returned.
  if (!navigations || !new_windows) {
    return Error{"the web view does not let the program guard its navigation"};
  }
  return NavigationGuard(std::move(navigations), std::move(new_windows));
}

}  // namespace kelvo::win32
