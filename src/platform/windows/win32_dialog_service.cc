/*
 * Lets a worker thread show a dialog on the main thread and wait for the result. open(), save(),
 * message() and confirm() each wrap their dialog in a function and pass it to ask(), which
 * registers a Waiter, posts the work and blocks on a future. Either the closed dialog or
 * shut_down() fulfils that future. The mutex guards the registration, never the wait itself.
 */
#include "platform/windows/win32_dialog_service.h"

#include <atomic>
#include <future>
#include <utility>

#include "platform/windows/file_dialogs.h"
#include "platform/windows/task_dialogs.h"

namespace kelvo::win32 {

// One worker's wait for its answer; the first answer wins (the user's, or the cancel at closing).
struct Win32DialogService::Waiter {
  std::promise<Result<nlohmann::json>> promise;
  std::atomic<bool> answered = false;
  nlohmann::json cancelled;

  void give(Result<nlohmann::json> value) {
    // The exchange lets one caller through; a second set_value on the same promise would throw. If
    // shut_down() answers while a dialog is open, the user's later choice is dropped here.
    if (!answered.exchange(true)) promise.set_value(std::move(value));
  }
};

void Win32DialogService::attach(HWND owner, std::string title,
                                std::shared_ptr<Win32MainThread> main_thread) {
  std::lock_guard lock(mutex_);
  owner_ = owner;
  title_ = std::move(title);
  main_thread_ = std::move(main_thread);
  main_thread_id_ = ::GetCurrentThreadId();
}

void Win32DialogService::shut_down() {
  // Declared before the lock, so it is destroyed after the mutex is released.
  std::shared_ptr<Win32MainThread> gone;
  std::lock_guard lock(mutex_);
  gone = std::move(main_thread_);
  closed_ = true;
  for (auto& [id, waiter] : waiters_) waiter->give(waiter->cancelled);
}

Result<nlohmann::json> Win32DialogService::ask(Show show, nlohmann::json cancelled) {
  auto waiter = std::make_shared<Waiter>();
  waiter->cancelled = cancelled;
  std::future<Result<nlohmann::json>> answer = waiter->promise.get_future();
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    // Checked before main_thread_, which shut_down() empties: a late call counts as cancelled, not
    // as one made too early.
    if (closed_) return cancelled;
    if (!main_thread_) return Error{"dialogs cannot be shown before the window is open"};
    if (::GetCurrentThreadId() == main_thread_id_) {
      return Error{"dialogs cannot be shown from the main thread"};
    }
    id = next_waiter_++;
    waiters_.emplace(id, waiter);
    // Posted under the same lock as the registration, so shut_down() cannot come between the two.
    // The closure shares the waiter, which may outlive this call.
    main_thread_->post([show = std::move(show), owner = owner_, title = title_, waiter] {
      // The main thread outlives the service's shut-down, which answered this call already: the
      // dialog is not shown then.
      if (!waiter->answered) waiter->give(show(owner, title));
    });
  }
  // Waits without the mutex, which shut_down() needs in order to answer.
  Result<nlohmann::json> value = answer.get();
  std::lock_guard lock(mutex_);
  waiters_.erase(id);
  return value;
}

Result<nlohmann::json> Win32DialogService::open(const OpenDialogOptions& options) {
  return ask([options](HWND owner,
                       const std::string& /*title*/) { return show_open_dialog(owner, options); },
             nullptr);
}

Result<nlohmann::json> Win32DialogService::save(const SaveDialogOptions& options) {
  return ask(
      [options](HWND owner, const std::string& title) {
        return show_save_dialog(owner, options, title);
      },
      nullptr);
}

Result<void> Win32DialogService::message(const MessageOptions& options) {
  const auto answer = ask(
      [options](HWND owner, const std::string& /*title*/) -> Result<nlohmann::json> {
        auto shown = show_message_box(owner, options);
        if (!shown) return Error{shown.error()};
        return nlohmann::json(nullptr);
      },
      nullptr);
  if (!answer) return Error{answer.error()};
  return {};
}

Result<bool> Win32DialogService::confirm(const std::string& message) {
  const auto answer = ask(
      [message](HWND owner, const std::string& title) -> Result<nlohmann::json> {
        auto accepted = show_confirm_box(owner, title, message);
        if (!accepted) return Error{accepted.error()};
        return nlohmann::json(accepted.value());
      },
      false);
  if (!answer) return Error{answer.error()};
  // A cancel at closing arrives as false, so it reads as a refusal.
  return answer.value().is_boolean() && answer.value().get<bool>();
}

}  // namespace kelvo::win32
