// WindowShell: everything the start-up needs from a platform's window system. The core's start-up
// routine calls it on the main thread, in this order: initialise() (before any database is opened),
// dialogs() while the services are registered, then run() once; after a start-up failure at any of
// these steps (or before them), report_startup_failure() once instead of what was left. One
// implementation per shell lives under src/platform/<name>/; the test front end has its own
// windowless one.
#pragma once

#include "core/app/app_descriptor.h"
#include "core/app/dialog_service.h"
#include "core/base/result.h"
#include "core/channel/request.h"
#include "core/shell/startup_failure.h"

namespace kelvo {

// What initialise() found: this process goes on to open the window, or the program already runs for
// this user and has been asked to show its window, so this start ends at once with status 0.
enum class ShellStart { open_window, already_running };

class WindowShell {
 public:
  virtual ~WindowShell() = default;

  // The shell's own services (for GTK: the display connection and the one-instance claim), set up
  // for `app`. A failure ends start-up.
  virtual Result<ShellStart> initialise(const AppDescriptor& app) = 0;

  // The dialog service that shows this shell's native dialogs; it lives as long as the shell.
  virtual DialogService& dialogs() = 0;

  // Creates every window of the descriptor, each showing the entry document of its asset store with
  // `start_script` run at the start of every page load, and routes the page's requests to `router`.
  // Then runs the event loop until the last window is closed. A failure before the loop ends
  // start-up.
  virtual Result<void> run(const AppDescriptor& app, RequestRouter& router,
                           const std::string& start_script) = 0;

  // Tells the user why the program cannot start (the reason is on standard error already), and
  // returns once they have read it: a shell that can show a box waits until it is dismissed. A
  // shell that cannot (no display) returns at once. May be called before initialise() or after it
  // failed.
  virtual void report_startup_failure(const StartupFailureNotice& notice) = 0;
};

}  // namespace kelvo
