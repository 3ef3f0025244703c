// Writes every context menu the view is about to show to stdout, one line
// "context-menu <label>|<label>|…" each (separators left out), flushed at once, and keeps the menu
// from popping up. A right-click that shows no menu writes nothing. The desktop tests read it to
// check the menus the real program builds. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

namespace kelvo::gtk {

void log_context_menus(WebKitWebView* view);

}  // namespace kelvo::gtk
