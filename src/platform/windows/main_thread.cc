/*
 * Runs posted work and one-shot timers on the thread that called create(), through a message-only
 * window whose procedure finds its object in GWLP_USERDATA. post() queues an item under mutex_ and
 * posts one kRunPosted message, for which run_posted() takes one item. A Timer enters its callback
 * in timers_ under its id, where the procedure looks it up on WM_TIMER. shut_down() clears
 * window_, and from then on post() drops what it is given.
 */
#include "platform/windows/main_thread.h"

#include <utility>

#include "core/system/file_handle_windows.h"

namespace kelvo::win32 {
namespace {

constexpr wchar_t kClassName[] = L"com.kelvo.notes.main-thread";
constexpr UINT kRunPosted = WM_APP + 1;

}  // namespace

class Win32MainThread::Timer final : public OneShotTimer {
 public:
  // Ids count up from 1, so two timers on the one window do not replace each other in SetTimer or
  // in timers_.
  explicit Timer(Win32MainThread& thread) : thread_(thread), id_(thread.next_timer_++) {}
  ~Timer() override { stop(); }

  void start(std::chrono::milliseconds after, std::function<void()> due) override {
    thread_.timers_[id_] = [this, due = std::move(due)] {
      // A Windows timer repeats until killed. Stopping before due() also lets due() start the same
      // timer again without that start being undone here.
      stop();
      due();
    };
    ::SetTimer(thread_.window_, id_, static_cast<UINT>(after.count()), nullptr);
  }
  void stop() override {
    // Erasing tells whether the timer was running, so a second stop() does not call KillTimer.
    if (thread_.timers_.erase(id_) != 0) ::KillTimer(thread_.window_, id_);
  }

 private:
  Win32MainThread& thread_;
  UINT_PTR id_;
};

Result<std::shared_ptr<Win32MainThread>> Win32MainThread::create() {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &Win32MainThread::procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  if (::RegisterClassExW(&window_class) == 0) {
    return Error{"cannot register the main thread's window class: " +
                 windows_error_text(::GetLastError())};
  }
  std::shared_ptr<Win32MainThread> thread(new Win32MainThread());
  thread->window_ = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      instance, nullptr);
  if (thread->window_ == nullptr) {
    // Read before UnregisterClassW can change it. The class is unregistered here because
    // shut_down(), run by the destructor, returns early while window_ is null.
    const DWORD code = ::GetLastError();
    ::UnregisterClassW(kClassName, instance);
    return Error{"cannot create the main thread's window: " + windows_error_text(code)};
  }
  ::SetWindowLongPtrW(thread->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(thread.get()));
  return thread;
}

Win32MainThread::~Win32MainThread() { shut_down(); }

void Win32MainThread::shut_down() {
  HWND window = nullptr;
  {
    // Whatever a worker posts from now on is dropped.
    const std::lock_guard lock(mutex_);
    // Only the first call gets the handle; a later one, such as the destructor's, finds null and
    // returns.
    window = std::exchange(window_, nullptr);
    posted_.clear();
  }
  if (window == nullptr) return;
  ::DestroyWindow(window);
  ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
}

void Win32MainThread::post(std::function<void()> work) {
  // Held through PostMessageW, so shut_down() cannot take the window away between the test and the
  // message.
  const std::lock_guard lock(mutex_);
  if (window_ == nullptr) return;
  posted_.push_back(std::move(work));
  ::PostMessageW(window_, kRunPosted, 0, 0);
}

std::unique_ptr<OneShotTimer> Win32MainThread::timer() { return std::make_unique<Timer>(*this); }

void Win32MainThread::run_posted() {
  std::function<void()> work;
  {
    const std::lock_guard lock(mutex_);
    if (posted_.empty()) return;
    work = std::move(posted_.front());
    posted_.pop_front();
  }
  // Runs without the lock, since the work may itself call post() and mutex_ is not recursive.
  work();
}

LRESULT CALLBACK Win32MainThread::procedure(HWND window, UINT message, WPARAM wparam,
                                            LPARAM lparam) {
  // Null for messages sent while CreateWindowExW runs, which go to DefWindowProcW.
  auto* thread = reinterpret_cast<Win32MainThread*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (thread != nullptr && message == kRunPosted) {
    thread->run_posted();  // one message was posted for each piece of work
    return 0;
  }
  if (thread != nullptr && message == WM_TIMER) {
    // KillTimer leaves a WM_TIMER that is already queued; its id is then missing here and the
    // message is ignored.
    const auto found = thread->timers_.find(wparam);
    if (found != thread->timers_.end()) {
      const std::function<void()> due = found->second;  // stop() erases the entry
      due();
    }
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kelvo::win32
