// CloseGuard: the core's close protocol on the Windows window and its web view (see
// core/webview/close_protocol.h). The window's WM_CLOSE calls close_requested() instead of closing:
// the page is asked (ExecuteScript, whose answer the page posts back as the message
// {"kelvoMayClose": true|false|null, "ask": <number>}, since ExecuteScript does not wait for a
// promise), and the window closes on the answer or once the patience is over, whichever comes
// first. An answer to an earlier question is ignored. Created, used and destroyed on the main
// thread.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "core/base/json.h"
#include "core/webview/close_protocol.h"
#include "platform/windows/event_registration.h"
#include "platform/windows/main_thread.h"

namespace kelvo::win32 {

class CloseGuard {
 public:
  // `close_window` destroys the window; `timer` counts the patience.
  static Result<std::unique_ptr<CloseGuard>> guard(
      const Microsoft::WRL::ComPtr<ICoreWebView2>& view, std::unique_ptr<OneShotTimer> timer,
      std::function<void()> close_window, std::chrono::milliseconds patience = kPagePatience);
  CloseGuard(const CloseGuard&) = delete;
  CloseGuard& operator=(const CloseGuard&) = delete;

  void close_requested();

 private:
  CloseGuard(Microsoft::WRL::ComPtr<ICoreWebView2> view, std::unique_ptr<OneShotTimer> timer,
             std::function<void()> close_window, std::chrono::milliseconds patience);
  void page_answered(const Json& answer);
  void take(CloseProtocol::Step step);

  Microsoft::WRL::ComPtr<ICoreWebView2> view_;
  std::unique_ptr<OneShotTimer> timer_;
  std::function<void()> close_window_;
  std::chrono::milliseconds patience_;
  CloseProtocol protocol_;
  int question_ = 0;                                       // the number of the last question asked
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // watched by the script's handler
  EventRegistration answers_;                              // last, so it goes first
};

}  // namespace kelvo::win32
