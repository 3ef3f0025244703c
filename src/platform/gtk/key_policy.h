// Keeps a web view free of a browser's keys and mouse buttons: GTK's key and button events are
// translated into the core's terms and refused as core/webview/refused_keys.h decides, before the
// view's own handlers see them, so they reach neither the engine nor the page. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/webview/refused_keys.h"

namespace kelvo::gtk {

void refuse_browser_keys(WebKitWebView* view);

// The key and the modifiers of `event` as the core's table speaks of them.
KeyPress key_press_of(const GdkEventKey& event);

}  // namespace kelvo::gtk
