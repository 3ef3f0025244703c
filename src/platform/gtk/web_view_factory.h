// Builds the web context and the web view of the app window: the persistent profile, the app's own
// origin serving the embedded page, Polish as the preferred language, the start script (channel
// shim first) at the start of every page load, and no request to anything but the app's origin.
// Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include "core/app/asset_store.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

struct ProfileFolders {
  std::filesystem::path data;   // persistent: the page's local storage
  std::filesystem::path cache;  // disposable
};

// `automation` lets WebDriver drive the context (test executable only).
GObjectPtr<WebKitWebContext> make_web_context(const AssetStore& assets,
                                              const ProfileFolders& folders, bool automation);

// A view on `context` whose every page load first runs the channel shim, then `start_script`, and
// whose requests pass `filter` (see request_filter.h). The view is floating (a new GtkWidget)
// until it is added to a container.
WebKitWebView* make_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                             WebKitUserContentFilter* filter, const std::string& start_script,
                             bool automation);

}  // namespace kelvo::gtk
