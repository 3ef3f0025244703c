// SingleInstance: one Kelvo per data folder, so no two processes hold the same database. The first
// start takes an exclusive lock on a file in the data folder, which decides; the kernel drops it
// with its process, so a crash leaves nothing stale behind. Once its window is being built, that
// start also owns the application identifier on the session bus (GtkApplication): a later start
// that finds the folder locked asks it there to bring its window to the front, and without a common
// bus just ends. The bus comes second because registering there costs tens of milliseconds (GTK's
// application start-up loads the icon theme), which the web engine's own start then hides. Main
// thread only, after the display is open.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.h"
#include "core/system/file_descriptor_posix.h"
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

  // true: this process is the program's one instance on `data_dir`. false: another one holds it and
  // has been asked to show its window (or, without a common bus, cannot be reached); this start
  // should end with status 0. A data folder that cannot be created or locked is a failure.
  Result<bool> claim(const std::string& identifier, const std::filesystem::path& data_dir);

  // After a claim that answered true: later starts bring `window` to the front from now on, and it
  // joins the application so desktops can tell it belongs to the launcher's entry. Where there is
  // no session bus, or another Kelvo (on another data folder) owns the identifier there, this
  // instance stays unreachable and keeps running.
  void answer_later_starts(GtkWindow* window);

  // The window is going away: a later start finds nothing to show.
  void forget_window();

 private:
  static void on_activate(GApplication* application, SingleInstance* self);

  std::string identifier_;
  // The registered application, primary or the launcher of a later start. It is never finalised:
  // GLib warns about an application destroyed while registered, and only g_application_run() may
  // unregister it; the process's end releases it.
  GObjectPtr<GtkApplication> application_;
  std::optional<FileDescriptor> lock_;
  GtkWindow* window_ = nullptr;
  gulong activate_handler_ = 0;
};

}  // namespace kelvo::gtk
