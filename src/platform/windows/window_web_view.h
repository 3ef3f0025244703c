// WindowWebView: Kelvo's page in its window on the machine's WebView2 runtime. start() loads
// WebView2Loader.dll beside the program, readies the profile folder and starts the environment
// on it with the shell's options (environment_options.h); from the message loop it then makes the
// controller in the window and shows the page (WebViewPage), which from then on follows the
// window's size and takes its close. The window, hidden until then, is revealed once the page has
// painted its first view or after the patience (WindowReveal, counting from start()). A failure at
// any step closes the window and is kept as the reason the loop ended: failure(). Without a
// runtime, start() fails at once with the Polish text that says what to install. The page's answers
// and timers go through `main_thread`, which it shuts down when it goes (a worker's late reply is
// then dropped). Main thread only; the window, the router and the app outlive it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/app/app_descriptor.h"
#include "core/channel/request.h"
#include "platform/windows/main_thread.h"
#include "platform/windows/main_window.h"
#include "platform/windows/web_view_page.h"
#include "platform/windows/webview2_loader.h"
#include "platform/windows/window_reveal.h"

namespace kelvo::win32 {

class WindowWebView {
 public:
  static Result<std::unique_ptr<WindowWebView>> start(MainWindow& window, const AppDescriptor& app,
                                                      RequestRouter& router,
                                                      const std::string& start_script,
                                                      std::shared_ptr<Win32MainThread> main_thread);
  WindowWebView(const WindowWebView&) = delete;
  WindowWebView& operator=(const WindowWebView&) = delete;
  ~WindowWebView();

  // Why the page could not be shown, once the loop has ended; nullopt when it was shown.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  WindowWebView(MainWindow& window, const AppDescriptor& app, RequestRouter& router,
                std::string start_script, std::shared_ptr<Win32MainThread> main_thread,
                WebView2Loader loader);
  void environment_ready(HRESULT result, ICoreWebView2Environment* environment);
  void controller_ready(HRESULT result,
                        const Microsoft::WRL::ComPtr<ICoreWebView2Controller>& controller);
  void fail(std::string reason);

  MainWindow& window_;
  const AppDescriptor& app_;
  RequestRouter& router_;
  std::string start_script_;
  std::shared_ptr<Win32MainThread> main_thread_;
  WebView2Loader loader_;
  WindowReveal reveal_;  // after main_thread_, whose timer it holds
  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
  std::unique_ptr<WebViewPage> page_;
  std::optional<std::string> failure_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // watched by the runtime's handlers
};

// The text of a failure to start the environment; the runtime's absence gets the Polish one.
std::string environment_error(HRESULT result);

}  // namespace kelvo::win32
