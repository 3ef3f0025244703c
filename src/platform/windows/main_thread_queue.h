// MainThreadQueue: hands work from any thread to the thread that made the queue (the main thread),
// through a message-only window of its own, so the work also runs while a modal loop (a dialog's
// or a box's) turns on that thread, where a thread message would be lost. Work runs in the order
// it was posted, each item once; an item that opens a modal loop lets later items run inside it.
// make() and the destructor are called on the main thread, after which nothing may post; post() is
// safe from any thread. Work still queued when the queue goes is dropped without running.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "core/base/result.h"

namespace kelvo::win32 {

class MainThreadQueue {
 public:
  static Result<std::unique_ptr<MainThreadQueue>> make();

  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;
  ~MainThreadQueue();

  // Runs `work` on the main thread at its next turn of a message loop.
  void post(std::function<void()> work);
  // True on the thread that made the queue.
  bool on_main_thread() const { return ::GetCurrentThreadId() == thread_; }

 private:
  MainThreadQueue() = default;
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Runs what is queued, one item at a time, the lock let go while each runs.
  void run_queued();

  DWORD thread_ = ::GetCurrentThreadId();
  HWND window_ = nullptr;

  std::mutex mutex_;
  // State below is protected by mutex_.
  std::deque<std::function<void()>> work_;
};

}  // namespace kelvo::win32
