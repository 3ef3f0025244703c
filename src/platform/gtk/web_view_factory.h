// Builds the web context and the web view of the app window: the persistent profile, the app's own
// origin serving the embedded page, Polish as the preferred language, the start script (channel
// shim first) at the start of every page load. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

#include "platform/gtk/asset_scheme.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

struct ProfileFolders {
  std::filesystem::path data;   // persistent: the page's local storage
  std::filesystem::path cache;  // disposable
};

// A context whose app origin `assets` serves. `automation` lets WebDriver drive it (test
// executable only): it is allowed before the main loop turns, as WebDriver's request for a session
// may be waiting already and is dropped by a context that has no automation yet.
GObjectPtr<WebKitWebContext> make_web_context(AssetScheme& assets, const ProfileFolders& folders,
                                              bool automation);

// A view on `context` whose every page load first runs the channel shim, then `start_script`. Its
// content manager is to get the filter of outside requests (request_filter.h) before `assets` open.
// The view is floating (a new GtkWidget) until it is added to a container.
WebKitWebView* make_web_view(WebKitWebContext* context, WebKitUserContentManager* content,
                             const std::string& start_script, bool automation);

}  // namespace kelvo::gtk
