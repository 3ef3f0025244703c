// GtkDialogService: DialogService on GTK. The router calls it from worker threads; each call hands
// its box to the GTK main thread and blocks the worker until the user answers. Calls made on the
// main thread itself are refused (waiting there would stop the very loop that shows the box).
// set_parent() and shut_down() are main-thread only; the dialog calls are safe from any worker.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>

#include "core/app/dialog_service.h"
#include "platform/gtk/native_dialogs.h"

namespace kelvo::gtk {

class GtkDialogService final : public DialogService {
 public:
  // The window that owns every box from now on (none before the window exists).
  void set_parent(GtkWindow* parent);
  // Once the event loop has ended: answers every waiting call as cancelled and every later call
  // at once, so no worker waits for a box that will never be shown.
  void shut_down();

  Result<nlohmann::json> open(const OpenDialogOptions& options) override;
  Result<nlohmann::json> save(const SaveDialogOptions& options) override;
  Result<void> message(const MessageOptions& options) override;
  Result<bool> confirm(const std::string& message) override;

 private:
  struct Waiter;
  using Show = std::function<void(GtkWindow* parent, DialogAnswer answer)>;

  // Shows a box on the main thread and waits for its answer; `cancelled` is the answer when the
  // program is closing.
  Result<nlohmann::json> ask(Show show, nlohmann::json cancelled);

  GtkWindow* parent_ = nullptr;  // main thread only

  std::mutex mutex_;  // guards the members below
  bool closing_ = false;
  std::uint64_t next_waiter_ = 0;
  std::map<std::uint64_t, std::shared_ptr<Waiter>> waiters_;
};

}  // namespace kelvo::gtk
