// Serves the embedded page under the app's own origin: registered as the custom URI scheme of a
// web context, it answers each request from the AssetStore with its bytes, its Content-Type and the
// core's Content-Security-Policy. Requests wait until it is opened, so that the view's first page
// loads only once the view has the filter of outside requests (request_filter.h), which compiles
// while the web engine starts. Every page the view can show comes through here: the navigation
// guard refuses the rest.
// Main thread only (WebKit calls the handler there); it and the store must outlive the context.
#pragma once

#include <webkit2/webkit2.h>

#include <vector>

#include "core/app/asset_store.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

class AssetScheme {
 public:
  explicit AssetScheme(const AssetStore& assets);
  AssetScheme(const AssetScheme&) = delete;
  AssetScheme& operator=(const AssetScheme&) = delete;

  void register_on(WebKitWebContext* context);
  // Answers the requests that waited, and every later one at once.
  void open();

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);

  const AssetStore& assets_;
  bool open_ = false;
  std::vector<GObjectPtr<WebKitURISchemeRequest>> waiting_;
};

}  // namespace kelvo::gtk
