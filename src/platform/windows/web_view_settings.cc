/*
 * Sets the view's switches through one settings interface and reports a runtime that lacks it
 * apart from one that refuses a value. It has to run before the entry document is navigated to, as
 * show() does, since WebView2 may apply a changed setting only from the next navigation on.
 */
#include "platform/windows/web_view_settings.h"

#include "platform/windows/com_object.h"

namespace kelvo::win32 {

using Microsoft::WRL::ComPtr;

Result<void> apply_web_view_settings(const ComPtr<ICoreWebView2>& view) {
  ComPtr<ICoreWebView2Settings> base;
  ComPtr<ICoreWebView2Settings6> settings;
  // The order matters: when get_Settings fails, the || skips the query on an empty base.
  if (FAILED(view->get_Settings(&base)) ||
      FAILED(query_interface<IID_ICoreWebView2Settings6>(base.Get(), settings))) {
    return Error{"the WebView2 runtime is too old for Kelvo: update Microsoft Edge WebView2"};
  }
  // The setters all run, in this order, before the first result is looked at; a single refusal
  // then fails the call.
  const HRESULT results[] = {
      settings->put_AreBrowserAcceleratorKeysEnabled(FALSE),
      settings->put_IsZoomControlEnabled(FALSE),
      settings->put_IsPinchZoomEnabled(FALSE),
      settings->put_IsSwipeNavigationEnabled(FALSE),
      settings->put_IsStatusBarEnabled(FALSE),
      settings->put_IsPasswordAutosaveEnabled(FALSE),
      settings->put_IsGeneralAutofillEnabled(FALSE),
      settings->put_AreDevToolsEnabled(kDeveloperTools ? TRUE : FALSE),
      // The menu stays for text fields; ContextMenuPolicy takes it everywhere else.
      settings->put_AreDefaultContextMenusEnabled(TRUE),
  };
  for (const HRESULT result : results) {
    if (FAILED(result)) return Error{"the web view refused Kelvo's settings"};
  }
  return {};
}

}  // namespace kelvo::win32
