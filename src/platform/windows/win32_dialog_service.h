// Win32DialogService: DialogService on Windows (file_dialogs.h, task_dialogs.h). The router calls
// it from worker threads; each call hands its dialog to the main thread (through the shell's
// Win32MainThread, whose work also runs inside another dialog's modal loop) and blocks the worker
// until the user answers, so several dialogs may be open at once, each modal to the window. Calls
// made on the main thread itself are refused, since waiting there would stop the very loop that
// shows the dialog, and so are calls before attach(). attach() and shut_down() are main-thread
// only; the dialog calls are safe from any worker.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/app/dialog_service.h"
#include "platform/windows/main_thread.h"

namespace kelvo::win32 {

class Win32DialogService final : public DialogService {
 public:
  // The window that owns every dialog from now on, the title of the boxes whose request names none
  // (the product's name), and the main thread's queue that shows them.
  void attach(HWND owner, std::string title, std::shared_ptr<Win32MainThread> main_thread);
  // Once the message loop has ended: answers every waiting call as cancelled and every later call
  // at once, and drops the dialogs not shown yet, so no worker waits for a dialog that will never
  // be shown.
  void shut_down();

  Result<nlohmann::json> open(const OpenDialogOptions& options) override;
  Result<nlohmann::json> save(const SaveDialogOptions& options) override;
  Result<void> message(const MessageOptions& options) override;
  Result<bool> confirm(const std::string& message) override;

 private:
  struct Waiter;
  // Shows a dialog on the main thread, modal to the owner, and answers once it is closed.
  using Show = std::function<Result<nlohmann::json>(HWND owner, const std::string& title)>;

  // Hands `show` to the main thread and waits for its answer; `cancelled` is the answer when the
  // program is closing.
  Result<nlohmann::json> ask(Show show, nlohmann::json cancelled);

  std::mutex mutex_;
  // State below is protected by mutex_.
  HWND owner_ = nullptr;
  std::string title_;
  std::shared_ptr<Win32MainThread> main_thread_;  // from attach() to shut_down()
  DWORD main_thread_id_ = 0;
  bool closed_ = false;
  std::uint64_t next_waiter_ = 0;
  std::map<std::uint64_t, std::shared_ptr<Waiter>> waiters_;
};

}  // namespace kelvo::win32
