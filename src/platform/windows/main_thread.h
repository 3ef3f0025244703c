// The main thread's queue of work: the shell's web-view parts hand it what must run on the window's
// thread (an answer for the page, from a worker's reply) and take one-shot timers from it (the
// close protocol's patience), and the dialog service hands it the dialogs its workers ask for.
// MainThread and OneShotTimer are what the web-view parts see, so that a test can run the queue
// and the timers itself; Win32MainThread is the program's, on a message-only window of this
// thread: post() from any thread posts a message to that window, and the work runs on the next
// turn of a message loop, also inside a dialog's or a box's modal loop, which would lose a message
// posted to the thread (work posted once shut_down() has run never runs). Workers may hold it past
// the loop (a late reply), so it is shared; shut_down() on the main thread removes its window
// before the last holder lets it go. Timers are made, used and destroyed on the main thread.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "core/base/result.h"

namespace kelvo::win32 {

class MainThread {
 public:
  virtual ~MainThread() = default;
  // Any thread.
  virtual void post(std::function<void()> work) = 0;
};

class OneShotTimer {
 public:
  virtual ~OneShotTimer() = default;
  // Calls `due` once, `after` from now, unless stopped first; a new start replaces the last.
  virtual void start(std::chrono::milliseconds after, std::function<void()> due) = 0;
  virtual void stop() = 0;
};

class Win32MainThread final : public MainThread {
 public:
  static Result<std::shared_ptr<Win32MainThread>> create();
  Win32MainThread(const Win32MainThread&) = delete;
  Win32MainThread& operator=(const Win32MainThread&) = delete;
  ~Win32MainThread() override;

  void post(std::function<void()> work) override;
  std::unique_ptr<OneShotTimer> timer();
  // Main thread only; drops the work still queued.
  void shut_down();

 private:
  class Timer;
  Win32MainThread() = default;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_posted();

  HWND window_ = nullptr;  // guarded by mutex_ where post() reads it
  UINT_PTR next_timer_ = 1;
  std::map<UINT_PTR, std::function<void()>> timers_;  // running timers by their id
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;  // guarded by mutex_
};

}  // namespace kelvo::win32
