// The request channel's page side on WebView2: the core's channel script over chrome.webview.
// Requests go to the host as strings (postMessage of the request's text) and answers come back as
// strings (PostWebMessageAsString); the page's console messages go as an object
// {"console": "<level>\t<text>"}, and its report that its first view is painted as
// {"painted": true}, so that no string is ever anything but a request.
// Constant text; any thread.
#pragma once

#include <string>

namespace kelvo::win32 {

// The member of a console message object.
inline constexpr const char* kConsoleMember = "console";
// The member of the painted report, whose value is true.
inline constexpr const char* kPaintedMember = "painted";

std::string channel_shim_script();

}  // namespace kelvo::win32
