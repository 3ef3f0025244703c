// Win32WindowShell: WindowShell on Windows. initialise() enters COM on the main thread and claims
// the one Kelvo of this user (a later start brings the first window forward and ends); run()
// opens the window and starts Microsoft Edge WebView2 on the web view's profile folder through
// WebView2Loader.dll beside the program. A machine without the WebView2 runtime fails there with a
// Polish text that says what to install. The web view inside the window (the page served under
// the app origin, the request channel, the navigation guard) is not built yet: on a machine with
// the runtime the window stays empty until it is closed. Main thread only.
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
