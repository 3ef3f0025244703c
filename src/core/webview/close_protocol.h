// CloseProtocol: closing the window first lets the page save what it still holds, so the last
// keystrokes typed in the editor are not lost. The window's close button (or the system's close
// command) does not close it at once: the shell runs kAskPageBeforeClose in the page, which calls
// the page's `window.__KELVO_BEFORE_CLOSE__` when the page has set one and awaits its promise. The
// window closes on the answer, or when the page has not answered within the patience. Only an
// answer of `false` keeps the window open: the page could not save and has said so on screen, and
// the next close asks again. A page with nothing to save, or whose question failed, closes. No
// question is asked of the user and nothing else is saved.
// This class is the decision; the shell owns the window, the script call and the timer, tells it
// what happened, and does what it answers. Not thread-safe: the shell's UI thread only.
#pragma once

#include <chrono>
#include <optional>

namespace kelvo {

inline constexpr std::chrono::milliseconds kPagePatience{2000};

// The body of an async JavaScript function run in the page's own world, where the page sets its
// function. It answers true when the window may close and false when it must stay open.
inline constexpr const char* kAskPageBeforeClose =
    "const beforeClose = window.__KELVO_BEFORE_CLOSE__;"
    "return typeof beforeClose !== 'function' || (await beforeClose()) !== false;";

class CloseProtocol {
 public:
  enum class Step {
    nothing,    // nothing to do
    ask_page,   // run kAskPageBeforeClose, and start the patience's timer
    keep_open,  // stop the timer; the window stays
    close,      // stop the timer and the question (if any), then close the window
  };

  // The user asked to close. While the page is asked, or once closed, a further ask changes
  // nothing.
  Step close_requested();
  // The script's answer: whether the window may close, or nullopt when the script failed or gave
  // something other than a boolean.
  Step page_answered(std::optional<bool> may_close);
  Step patience_over();

 private:
  enum class State { open, asking, closed };
  State state_ = State::open;
};

}  // namespace kelvo
