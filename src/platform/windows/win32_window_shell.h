// Win32WindowShell: WindowShell on Windows. initialise() enters COM on the main thread and claims
// the one Kelvo of this user (a later start brings the first window forward and ends); run()
// opens the window (hidden until its page has painted; a start-up failure box shows it), gives the
// dialogs (Win32DialogService) their owner and shows the page in it (WindowWebView), both handing
// work to the main thread through one Win32MainThread; once the message loop ends, the dialogs
// still waiting are answered as cancelled. A machine without the WebView2 runtime fails with a
// Polish text that says what to install. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/shell/window_shell.h"
#include "platform/windows/com_apartment.h"
#include "platform/windows/main_window.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/win32_dialog_service.h"

namespace kelvo::win32 {

class Win32WindowShell final : public WindowShell {
 public:
  Result<ShellStart> initialise(const AppDescriptor& app) override;
  DialogService& dialogs() override;
  Result<void> run(const AppDescriptor& app, RequestRouter& router,
                   const std::string& start_script) override;
  void report_startup_failure(const StartupFailureNotice& notice) override;

 private:
  // Declared first, so the apartment is left after everything made in it is gone.
  std::optional<ComApartment> com_;
  SingleInstance instance_;
  Win32DialogService dialogs_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kelvo::win32
