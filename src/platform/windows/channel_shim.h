// The request channel's page side on WebView2: the core's channel script over chrome.webview.
// Requests go to the host as strings (postMessage of the request's text) and answers come back as
// strings (PostWebMessageAsString); the page's console messages go as an object
// {"console": "<level>\t<text>"}, so that no string is ever anything but a request.
// Constant text; any thread.
#pragma once

#include <string>

namespace kelvo::win32 {

// The member of a console message object.
inline constexpr const char* kConsoleMember = "console";

std::string channel_shim_script();

}  // namespace kelvo::win32
