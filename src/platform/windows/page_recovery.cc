/*
 * Turns a web view's process failures into log lines and, when the policy allows it, a reload of
 * the page. watch() builds the object and registers a callback that reads the kind and reason from
 * the event; process_failed() then sorts by kind and asks the policy only about the renderer. The
 * callback holds a bare pointer to the object, so the registration must end before the object
 * does.
 */
#include "platform/windows/page_recovery.h"

#include <iostream>
#include <utility>

#include "platform/windows/com_object.h"

namespace kelvo::win32 {

using Microsoft::WRL::ComPtr;

Result<std::unique_ptr<PageRecovery>> PageRecovery::watch(const ComPtr<ICoreWebView2>& view,
                                                          Clock clock,
                                                          std::chrono::milliseconds cool_down) {
  // On the heap, so that the address the handler captures stays the same when the unique_ptr is
  // handed to the caller.
  std::unique_ptr<PageRecovery> recovery(new PageRecovery(std::move(clock), cool_down));
  PageRecovery* self = recovery.get();
  const auto handler = make_callback<ICoreWebView2ProcessFailedEventHandler,
                                     IID_ICoreWebView2ProcessFailedEventHandler>(
      [self](ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) {
        COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
        if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
        // Stays as it is when the event has no Args2 interface to ask; process_failed() then
        // counts a renderer's failure as a crash.
        COREWEBVIEW2_PROCESS_FAILED_REASON reason = COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED;
        ComPtr<ICoreWebView2ProcessFailedEventArgs2> detailed;
        if (SUCCEEDED(query_interface<IID_ICoreWebView2ProcessFailedEventArgs2>(args, detailed))) {
          detailed->get_Reason(&reason);
        }
        self->process_failed(sender, kind, reason);
        return S_OK;
      });
  recovery->failures_ = listen(view, &ICoreWebView2::add_ProcessFailed,
                               &ICoreWebView2::remove_ProcessFailed, handler);
  if (!recovery->failures_) return Error{"the web view does not tell the program of its failures"};
  return recovery;
}

void PageRecovery::process_failed(ICoreWebView2* view, COREWEBVIEW2_PROCESS_FAILED_KIND kind,
                                  COREWEBVIEW2_PROCESS_FAILED_REASON reason) {
  switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
    // A renderer that hangs is given to the policy as an ended one: unless the reason is out of
    // memory, it counts as crashed.
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE: {
      const RecoveryDecision decision = policy_.page_ended(
          reason == COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY ? PageEnd::memory_limit
                                                                     : PageEnd::crashed,
          clock_());
      std::cerr << decision.note << std::endl;
      if (decision.reload) view->Reload();
      return;
    }
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
      // The whole engine is gone with the view: nothing is left to reload.
      std::cerr << "Kelvo: the web engine ended; the page cannot be reloaded" << std::endl;
      return;
    default:
      std::cerr << "Kelvo: a helper process of the web engine ended (kind "
                << static_cast<int>(kind) << "); the engine starts it again" << std::endl;
      return;
  }
}

}  // namespace kelvo::win32
