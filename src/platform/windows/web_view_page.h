// WebViewPage: Kelvo's page in one WebView2 controller, with every rule of the shell on it: the
// settings (web_view_settings.h), the page served from the asset store under the app's origin
// (asset_server.h), the navigation guard, the request channel, the refused keys, the limited
// context menu, the close guard and the recovery after a failed page process. The controller is
// made visible, so that the page renders while its window still waits hidden for its first view.
// The channel's script and the host's start script are added to run first in every document, and
// only once the view has taken them is the entry document navigated to. start_controller() makes
// the controller in a window. Both talk to WebView2's interfaces only, so a test double of them can
// drive them. Created, used and destroyed on the main thread.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/app/asset_store.h"
#include "core/channel/request.h"
#include "platform/windows/asset_server.h"
#include "platform/windows/close_guard.h"
#include "platform/windows/context_menu_policy.h"
#include "platform/windows/key_policy.h"
#include "platform/windows/main_thread.h"
#include "platform/windows/navigation_guard.h"
#include "platform/windows/page_channel.h"
#include "platform/windows/page_recovery.h"

namespace kelvo::win32 {

struct PageSetup {
  const AssetStore& assets;  // outlives the page
  RequestRouter& router;     // outlives the page
  std::shared_ptr<MainThread> main_thread;
  std::string window_label;  // the window the page's requests speak for
  std::string entry;         // the entry document, "index.html"
  std::string start_script;  // the host's, run after the channel's script
  std::unique_ptr<OneShotTimer> close_timer;
  std::function<void()> close_window;       // destroys the window
  std::function<void(std::string)> failed;  // the page cannot be shown, and why
  std::function<void()> painted;            // each report of the page's first view painted
  PageRecovery::Clock clock = RecoveryPolicy::Clock::now;
};

class WebViewPage {
 public:
  static Result<std::unique_ptr<WebViewPage>> show(
      const Microsoft::WRL::ComPtr<ICoreWebView2Environment>& environment,
      const Microsoft::WRL::ComPtr<ICoreWebView2Controller>& controller, PageSetup setup,
      RECT bounds);
  WebViewPage(const WebViewPage&) = delete;
  WebViewPage& operator=(const WebViewPage&) = delete;
  ~WebViewPage();

  // The window's client area changed.
  void resize(RECT bounds);
  // The window has the keyboard's focus: the page takes it, so typing goes on where it was.
  void focus();
  // The window's close button or the system's close command (WM_CLOSE).
  void close_requested();

 private:
  WebViewPage(Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller, AssetServer assets,
              NavigationGuard navigation, PageChannel channel, KeyPolicy keys,
              ContextMenuPolicy menus, std::unique_ptr<CloseGuard> close,
              std::unique_ptr<PageRecovery> recovery);

  Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;  // first, so it goes last
  AssetServer assets_;
  NavigationGuard navigation_;
  PageChannel channel_;
  KeyPolicy keys_;
  ContextMenuPolicy menus_;
  std::unique_ptr<CloseGuard> close_;
  std::unique_ptr<PageRecovery> recovery_;
};

// Starts making the controller of a web view filling `window` on `environment`; `done` is called
// later, from the message loop, with the controller or the failure's HRESULT. Returns the failure
// when the environment refuses at once (then `done` is never called).
using ControllerDone =
    std::function<void(HRESULT, Microsoft::WRL::ComPtr<ICoreWebView2Controller>)>;
HRESULT start_controller(ICoreWebView2Environment* environment, HWND window, ControllerDone done);

}  // namespace kelvo::win32
