// The filter that makes a web view refuse every request to anything but the app's own origin
// (fetch, XHR, images, beacons, WebSockets, style sheets, scripts, frames), whatever the page's
// Content-Security-Policy lets through: a WebKit content rule list that blocks every URL and then
// lets the app's origin pass. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <memory>

#include "core/base/result.h"

namespace kelvo::gtk {

struct UserContentFilterUnref {
  void operator()(WebKitUserContentFilter* filter) const {
    webkit_user_content_filter_unref(filter);
  }
};
using UserContentFilterPtr = std::unique_ptr<WebKitUserContentFilter, UserContentFilterUnref>;

// Compiles the filter into `store_folder` (disposable; written anew each start) and returns it,
// turning the main loop until WebKit's work queue has answered: so a view can have the filter
// before it loads anything. Call it before any web context exists, so that nothing else is
// dispatched meanwhile.
Result<UserContentFilterPtr> outside_request_filter(const std::filesystem::path& store_folder);

}  // namespace kelvo::gtk
