/*
 * Passes work to the thread that called make(), by way of a locked deque and a message-only
 * window. post() appends an item and then posts kWorkPosted; the window procedure answers with
 * run_queued(), which empties the deque. The window reaches its queue through the pointer that
 * make() stores in GWLP_USERDATA.
 */
#include "platform/windows/main_thread_queue.h"

#include <utility>

#include "core/system/file_handle_windows.h"

namespace kelvo::win32 {

namespace {

constexpr wchar_t kClassName[] = L"KelvoMainThreadQueue";
constexpr UINT kWorkPosted = WM_APP;

}  // namespace

Result<std::unique_ptr<MainThreadQueue>> MainThreadQueue::make() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &MainThreadQueue::procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  // A second queue in the process finds the class registered already.
  if (::RegisterClassExW(&window_class) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return Error{"cannot register the main thread's queue: " +
                 windows_error_text(::GetLastError())};
  }
  // Constructed on the calling thread, which thread_ records. If the window cannot be created, the
  // destructor sees a null window_ and has nothing to destroy.
  std::unique_ptr<MainThreadQueue> queue(new MainThreadQueue());
  queue->window_ = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     instance, nullptr);
  if (queue->window_ == nullptr) {
    return Error{"cannot make the main thread's queue: " + windows_error_text(::GetLastError())};
  }
  ::SetWindowLongPtrW(queue->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(queue.get()));
  return queue;
}

MainThreadQueue::~MainThreadQueue() {
  // The class stays registered, as another queue in the process may have a window of it.
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void MainThreadQueue::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
  }
  // One wake-up per item; a wake-up that finds the queue emptied by an earlier one does nothing.
  ::PostMessageW(window_, kWorkPosted, 0, 0);
}

void MainThreadQueue::run_queued() {
  // With A, B and C queued, the first wake-up runs all three and the other two find the deque
  // empty. Work posted by an item is picked up by this same loop.
  for (;;) {
    // Declared inside the loop, so an item and what it captured are destroyed, outside the lock,
    // before the next is taken.
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (work_.empty()) return;
      work = std::move(work_.front());
      work_.pop_front();
    }
    work();
  }
}

LRESULT CALLBACK MainThreadQueue::procedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  if (message == kWorkPosted) {
    auto* queue = reinterpret_cast<MainThreadQueue*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (queue != nullptr) queue->run_queued();
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kelvo::win32
