// GtkWindowShell: the WindowShell of Linux, on GTK 3 and WebKitGTK 4.1. It opens the one window of
// the descriptor with a web view on the embedded page, connects the page's requests to the router,
// and runs the GTK main loop until the window is closed; or shows why the program cannot start.
// All members are called on the main thread, in the order WindowShell gives; the dialog service it
// hands out is also safe from worker threads.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/shell/window_shell.h"
#include "platform/gtk/gtk_dialog_service.h"
#include "platform/gtk/single_instance.h"

namespace kelvo::gtk {

struct ShellOptions {
  // Lets WebKitWebDriver drive the window (the test executable only; never the program itself).
  bool automation = false;
  // Called once with the view before its page loads: the test executable's probes.
  void (*watch_view)(WebKitWebView* view) = nullptr;
};

class GtkWindowShell : public WindowShell {
 public:
  explicit GtkWindowShell(ShellOptions options = {});

  Result<ShellStart> initialise(const AppDescriptor& app) override;
  DialogService& dialogs() override;
  Result<void> run(const AppDescriptor& app, RequestRouter& router,
                   const std::string& start_script) override;
  // A GtkMessageDialog, run until dismissed; nothing when GTK has no display.
  void report_startup_failure(const StartupFailureNotice& notice) override;

 private:
  ShellOptions options_;
  GtkDialogService dialogs_;
  SingleInstance instance_;
};

}  // namespace kelvo::gtk
