/*
 * Shows a window once, on the first of two triggers: the page's paint report or a timer.
 */
#include "platform/windows/window_reveal.h"

#include <utility>

namespace kelvo::win32 {

WindowReveal::WindowReveal(std::unique_ptr<OneShotTimer> timer, std::function<void()> show,
                           std::chrono::milliseconds patience)
    : timer_(std::move(timer)), show_(std::move(show)) {
  timer_->start(patience, [this] { this->show(); });
}

void WindowReveal::painted() { show(); }

void WindowReveal::show() {
  if (shown_) return;
  // Set before show_() runs, so a nested call returns at once.
  shown_ = true;
  timer_->stop();
  show_();
}

}  // namespace kelvo::win32
