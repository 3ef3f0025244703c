// Keeps a web view on the app's own page: every navigation to another origin and every new window
// is refused (and noted on stderr), so no other document can ever use the request channel. Main
// thread only.
#pragma once

#include <webkit2/webkit2.h>

namespace kelvo::gtk {

void guard_navigation(WebKitWebView* view);

}  // namespace kelvo::gtk
