// AssetServer: serves the embedded page under the app's own origin (core/webview/app_origin.h) to
// one web view. Every request of the view passes its WebResourceRequested handler: one of the app's
// origin is answered from the AssetStore with its bytes (in a memory stream), its Content-Type and
// the core's Content-Security-Policy, or with 404 when the store has nothing for it; any other
// (another origin, a file) is answered with 404 too, so the page reaches nothing outside the
// program. Only a data: URI (and a blob: of the app's origin), which carries its own bytes, is
// left to the engine. Main thread only; the store must outlive the server.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include <string>
#include <string_view>

#include "core/app/asset_store.h"
#include "platform/windows/event_registration.h"

namespace kelvo::win32 {

class AssetServer {
 public:
  // Fails with the reason when the view refuses the filter or the handler.
  static Result<AssetServer> serve(
      const Microsoft::WRL::ComPtr<ICoreWebView2Environment>& environment,
      const Microsoft::WRL::ComPtr<ICoreWebView2>& view, const AssetStore& assets);

 private:
  explicit AssetServer(EventRegistration requests) : requests_(std::move(requests)) {}
  EventRegistration requests_;
};

// The path of an app URI ("kelvo://main/assets/a.js?x#y" -> "/assets/a.js"), or "/" when it has
// none.
std::string app_path_of(std::string_view app_uri);

}  // namespace kelvo::win32
