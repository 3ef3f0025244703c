// Serves the embedded page under the app's own origin: registers the custom URI scheme on a web
// context and answers each request from the AssetStore with its bytes, its Content-Type and the
// core's Content-Security-Policy.
// Main thread only (WebKit calls the handler there); the store must outlive the context.
#pragma once

#include <webkit2/webkit2.h>

#include "core/app/asset_store.h"

namespace kelvo::gtk {

void register_asset_scheme(WebKitWebContext* context, const AssetStore& assets);

}  // namespace kelvo::gtk
