// PageRecovery: the core's recovery policy on a WebView2 view (see core/webview/recovery_policy.h):
// when the view's page process fails (ProcessFailed: its renderer ended or stopped answering), the
// policy decides (a renderer out of memory is the memory limit) whether the page is loaded again,
// and its note goes to stderr. The failures of the engine's other processes (GPU, utilities), which
// the engine restarts itself, are only noted. Main thread only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <wrl/client.h>

#include <chrono>
#include <functional>
#include <memory>

#include "core/base/result.h"
#include "core/webview/recovery_policy.h"
#include "platform/windows/event_registration.h"

namespace kelvo::win32 {

class PageRecovery {
 public:
  using Clock = std::function<RecoveryPolicy::Clock::time_point()>;

  static Result<std::unique_ptr<PageRecovery>> watch(
      const Microsoft::WRL::ComPtr<ICoreWebView2>& view, Clock clock = RecoveryPolicy::Clock::now,
      std::chrono::milliseconds cool_down = kRecoveryCoolDown);
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

 private:
  PageRecovery(Clock clock, std::chrono::milliseconds cool_down)
      : clock_(std::move(clock)), policy_(cool_down) {}
  void process_failed(ICoreWebView2* view, COREWEBVIEW2_PROCESS_FAILED_KIND kind,
                      COREWEBVIEW2_PROCESS_FAILED_REASON reason);

  Clock clock_;
  RecoveryPolicy policy_;
  EventRegistration failures_;  // last, so it goes first
};

}  // namespace kelvo::win32
