// Waiting from a test on the main thread until a web view has loaded its page.
#pragma once

#include <webkit2/webkit2.h>

#include <chrono>

#include "desktop/main_loop.h"

namespace kelvo::gtk {

// Loads `html` into `view` and turns the main loop until it has loaded or `limit` passes; answers
// whether it loaded.
inline bool load_and_wait(WebKitWebView* view, const char* html, std::chrono::milliseconds limit) {
  bool loaded = false;
  auto note = +[](WebKitWebView*, WebKitLoadEvent event, bool* done) {
    if (event == WEBKIT_LOAD_FINISHED) *done = true;
  };
  const gulong handler = g_signal_connect(view, "load-changed", G_CALLBACK(note), &loaded);
  webkit_web_view_load_html(view, html, nullptr);
  const bool done = turn_until([&] { return loaded; }, limit);
  g_signal_handler_disconnect(view, handler);
  return done;
}

}  // namespace kelvo::gtk
