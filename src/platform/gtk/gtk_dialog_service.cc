/*
 * Turns callback-style boxes into blocking calls for worker threads. ask registers a waiter,
 * queues the box on the main thread and sleeps on the waiter's future until the box's callback or
 * shut_down fulfils it. The mutex covers both the closing flag and the waiter map, so a call
 * either sees the flag or is registered in time for shut_down to answer it. The public calls
 * differ in the box they show and in how they read the answer.
 */
#include "platform/gtk/gtk_dialog_service.h"

#include <atomic>

#include "platform/gtk/main_thread.h"

namespace kelvo::gtk {

// One worker's wait for its answer; the first answer wins (the user's, or the cancel at closing).
struct GtkDialogService::Waiter {
  std::promise<nlohmann::json> promise;
  std::atomic<bool> answered = false;
  nlohmann::json cancelled;

  // A promise throws when it is set twice, so the atomic exchange lets one caller through,
  // whichever thread it is on.
  void give(nlohmann::json value) {
    if (!answered.exchange(true)) promise.set_value(std::move(value));
  }
};

void GtkDialogService::set_parent(GtkWindow* parent) { parent_ = parent; }

void GtkDialogService::shut_down() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (auto& [id, waiter] : waiters_) waiter->give(waiter->cancelled);
}

Result<nlohmann::json> GtkDialogService::ask(Show show, nlohmann::json cancelled) {
  if (on_main_thread()) return Error{"dialogs cannot be shown from the main thread"};
  // Shared with the box's callback, so an answer that comes after ask has returned still finds the
  // waiter alive.
  auto waiter = std::make_shared<Waiter>();
  waiter->cancelled = cancelled;
  std::future<nlohmann::json> answer = waiter->promise.get_future();
  std::uint64_t id = 0;
  {
    std::lock_guard lock(mutex_);
    if (closing_) return cancelled;
    id = next_waiter_++;
    waiters_.emplace(id, waiter);
  }
  invoke_on_main_thread([this, show = std::move(show), waiter] {
    show(parent_, [waiter](nlohmann::json value) { waiter->give(std::move(value)); });
  });
  // Waits with the mutex released; otherwise shut_down could not get in to answer.
  nlohmann::json value = answer.get();
  std::lock_guard lock(mutex_);
  waiters_.erase(id);
  return value;
}

Result<nlohmann::json> GtkDialogService::open(const OpenDialogOptions& options) {
  return ask(
      [options](GtkWindow* parent, DialogAnswer answer) {
        show_open_chooser(parent, options, std::move(answer));
      },
      nullptr);
}

Result<nlohmann::json> GtkDialogService::save(const SaveDialogOptions& options) {
  return ask(
      [options](GtkWindow* parent, DialogAnswer answer) {
        show_save_chooser(parent, options, std::move(answer));
      },
      nullptr);
}

Result<void> GtkDialogService::message(const MessageOptions& options) {
  const auto answer =
      ask([options](GtkWindow* parent,
                    DialogAnswer done) { show_message_box(parent, options, std::move(done)); },
          nullptr);
  if (!answer) return Error{answer.error()};
  return {};
}

Result<bool> GtkDialogService::confirm(const std::string& message) {
  const auto answer =
      ask([message](GtkWindow* parent,
                    DialogAnswer done) { show_confirm_box(parent, message, std::move(done)); },
          false);
  if (!answer) return Error{answer.error()};
  return answer.value().is_boolean() && answer.value().get<bool>();
}

}  // namespace kelvo::gtk
