// WindowReveal: shows the window once its page has painted its first view (the channel shim's
// painted message, which the page channel hears), or after the patience (core/webview/
// window_reveal.h), whichever comes first, and once only: a later report (a reloaded page's) or
// a late timer shows nothing. Until then the window stays hidden, so the user never sees the web
// view's empty colour. The patience counts from the reveal's creation. Created, used and
// destroyed on the main thread, while the window lives.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "core/webview/window_reveal.h"
#include "platform/windows/main_thread.h"

namespace kelvo::win32 {

class WindowReveal {
 public:
  // `show` shows the window; `timer` counts the patience.
  WindowReveal(std::unique_ptr<OneShotTimer> timer, std::function<void()> show,
               std::chrono::milliseconds patience = kRevealPatience);
  WindowReveal(const WindowReveal&) = delete;
  WindowReveal& operator=(const WindowReveal&) = delete;

  // The page says it has painted its first view.
  void painted();

 private:
  void show();

  std::unique_ptr<OneShotTimer> timer_;
  std::function<void()> show_;
  bool shown_ = false;
};

}  // namespace kelvo::win32
