// SingleInstance: one Kelvo per user, so no two processes hold the same database. The first start
// owns the application identifier on the session bus (GtkApplication) and an exclusive lock on a
// file in the data folder; a later start on the same bus asks the first to bring its window to the
// front, and any later start ends without touching anything. The lock is what holds where there is
// no session bus (a bare X server), or where two starts see different buses; the kernel drops it
// with its process, so a crash leaves nothing stale behind.
// Main thread only, after the display is open.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/file_descriptor_posix.h"
#include "core/result.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {

// The file in the data folder whose lock marks the running instance.
inline constexpr const char* kInstanceLockName = "kelvo.lock";

class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // true: this process is the program's one instance. false: another one runs and has been asked
  // to show its window (or, without a common bus, cannot be reached); this start should end with
  // status 0. A data folder that cannot be created or locked is a failure.
  Result<bool> claim(const std::string& identifier, const std::filesystem::path& data_dir);

  // The window a later start brings to the front (nullptr while there is none); it joins the
  // application so desktops can tell it belongs to the launcher's entry.
  void set_window(GtkWindow* window);

 private:
  static void on_activate(GApplication* application, SingleInstance* self);

  GObjectPtr<GtkApplication> application_;
  std::optional<FileDescriptor> lock_;
  GtkWindow* window_ = nullptr;
  gulong activate_handler_ = 0;
};

}  // namespace kelvo::gtk
