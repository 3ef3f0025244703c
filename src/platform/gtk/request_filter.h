// The filter that makes a web view refuse every request to anything but the app's own origin
// (fetch, XHR, images, beacons, WebSockets, style sheets, scripts, frames), whatever the page's
// Content-Security-Policy lets through: a WebKit content rule list that blocks every URL and then
// lets the app's origin pass. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

// Compiles the filter into a store folder (disposable; written anew each start) in WebKit's work
// queue, adds it to a content manager from the main loop once it is there, and then says so.
// Nothing waits for it meanwhile: the web context is to be up before the main loop first turns
// (that turn may bring WebDriver's request for a session, which a context without automation
// drops), so the view's page waits for the filter instead (AssetScheme::open in `ready`). Ending
// the compilation before it is done drops its answer.
class OutsideRequestFilter {
 public:
  OutsideRequestFilter(const std::filesystem::path& store_folder, WebKitUserContentManager* content,
                       std::function<void()> ready,
                       std::function<void(const std::string& error)> failed);
  ~OutsideRequestFilter();
  OutsideRequestFilter(const OutsideRequestFilter&) = delete;
  OutsideRequestFilter& operator=(const OutsideRequestFilter&) = delete;

 private:
  GObjectPtr<GCancellable> cancellable_;
};

}  // namespace kelvo::gtk
