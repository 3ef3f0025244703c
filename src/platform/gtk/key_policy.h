// Keeps a web view free of a browser's keys and mouse buttons: reload (F5, Ctrl+R, Ctrl+Shift+R),
// back and forward (Alt+Left, Alt+Right, the mouse's back and forward buttons, the keyboard's
// browser keys) and keyboard zoom do nothing, so no key can throw away what the page holds. The
// keys never reach the page either. Main thread only.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kelvo::gtk {

void refuse_browser_keys(WebKitWebView* view);

// Whether `event` is one of the refused keys.
bool is_browser_key(const GdkEventKey& event);

}  // namespace kelvo::gtk
