/*
 * Listens for the web view's context menu requests and suppresses the menu wherever the click
 * target is not editable. The returned value owns the registration, so the policy lasts as long as
 * that value.
 */
#include "platform/windows/context_menu_policy.h"

#include "platform/windows/com_object.h"

namespace kelvo::win32 {

using Microsoft::WRL::ComPtr;

Result<ContextMenuPolicy> ContextMenuPolicy::limit(const ComPtr<ICoreWebView2>& view) {
  ComPtr<ICoreWebView2_11> menus_view;
  if (FAILED(query_interface<IID_ICoreWebView2_11>(view.Get(), menus_view))) {
    return Error{"the WebView2 runtime is too old for Kelvo: update Microsoft Edge WebView2"};
  }
  const auto handler = make_callback<ICoreWebView2ContextMenuRequestedEventHandler,
                                     IID_ICoreWebView2ContextMenuRequestedEventHandler>(
      [](ICoreWebView2*, ICoreWebView2ContextMenuRequestedEventArgs* args) {
        ComPtr<ICoreWebView2ContextMenuTarget> target;
        // Starts as FALSE, so a target that cannot be read counts as not editable and its menu is
        // suppressed.
        BOOL editable = FALSE;
        if (SUCCEEDED(args->get_ContextMenuTarget(&target))) target->get_IsEditable(&editable);
        // Handled with no menu shown: nothing opens.
        return editable ? S_OK : args->put_Handled(TRUE);
      });
  EventRegistration menus = listen(menus_view, &ICoreWebView2_11::add_ContextMenuRequested,
                                   &ICoreWebView2_11::remove_ContextMenuRequested, handler);
  // listen() reports a failed add as an empty registration.
  if (!menus) return Error{"the web view does not let the program limit its menus"};
  return ContextMenuPolicy(std::move(menus));
}

}  // namespace kelvo::win32
