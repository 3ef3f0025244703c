/*
 * Lets the page have a say before its window closes. A close request, the page's answer, a script
 * that fails and the end of the patience each go to the core's CloseProtocol, and take() carries
 * out the step it returns. Each question has its own number, which travels to the page and back,
 * so an answer to an earlier one changes nothing.
 */
#include "platform/windows/close_guard.h"

#include <string>
#include <utility>

#include "platform/windows/com_object.h"
#include "platform/windows/page_channel.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

constexpr const char* kAnswerMember = "kelvoMayClose";
constexpr const char* kQuestionMember = "ask";

// The core's question, run in the page, its answer posted back under the question's number.
std::string ask_script(int question) {
  // For question 3 this is "(may) => window.chrome.webview.postMessage({ kelvoMayClose: may, ask:
  // 3 })".
  const std::string post = std::string("(may) => window.chrome.webview.postMessage({ ") +
                           kAnswerMember + ": may, " + kQuestionMember + ": " +
                           std::to_string(question) + " })";
  // The core's text runs as the body of an async function, so an exception in it becomes a
  // rejection, which posts null under the same number.
  return std::string("(async () => {") + kAskPageBeforeClose + "})().then(" + post + ", () => (" +
         post + ")(null));";
}

}  // namespace

Result<std::unique_ptr<CloseGuard>> CloseGuard::guard(const ComPtr<ICoreWebView2>& view,
                                                      std::unique_ptr<OneShotTimer> timer,
                                                      std::function<void()> close_window,
                                                      std::chrono::milliseconds patience) {
  std::unique_ptr<CloseGuard> guard(
      new CloseGuard(view, std::move(timer), std::move(close_window), patience));
  // The handler keeps this bare pointer. It stays right when the unique_ptr moves to the caller,
  // as the guard itself does not move.
  CloseGuard* self = guard.get();
  const auto handler = make_callback<ICoreWebView2WebMessageReceivedEventHandler,
                                     IID_ICoreWebView2WebMessageReceivedEventHandler>(
      [self](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        // The channel notes a message from elsewhere; the guard only passes it by.
        const PageMessage message = read_page_message(args);
        // A message with text is a request for the channel; the guard's answers are objects.
        if (message.from_app && !message.text) self->page_answered(message.object);
        return S_OK;
      });
  guard->answers_ = listen(view, &ICoreWebView2::add_WebMessageReceived,
                           &ICoreWebView2::remove_WebMessageReceived, handler);
  if (!guard->answers_) return Error{"the web view does not let the program hear its page"};
  return guard;
}

CloseGuard::CloseGuard(ComPtr<ICoreWebView2> view, std::unique_ptr<OneShotTimer> timer,
                       std::function<void()> close_window, std::chrono::milliseconds patience)
    : view_(std::move(view)),
      timer_(std::move(timer)),
      close_window_(std::move(close_window)),
      patience_(patience) {}

void CloseGuard::close_requested() { take(protocol_.close_requested()); }

void CloseGuard::page_answered(const Json& answer) {
  if (!answer.is_object() || !answer.contains(kAnswerMember)) return;  // not the guard's
  const auto question = answer.find(kQuestionMember);
  // Once question 2 is out, an answer to question 1 is dropped here.
  if (question == answer.end() || *question != question_) return;
  const Json& may_close = answer[kAnswerMember];
  // Anything but a boolean, such as the null of a failed question, becomes nullopt, which the
  // protocol can tell from a plain false.
  take(protocol_.page_answered(may_close.is_boolean() ? std::optional(may_close.get<bool>())
                                                      : std::nullopt));
}

void CloseGuard::take(CloseProtocol::Step step) {
  switch (step) {
    case CloseProtocol::Step::nothing:
      return;
    case CloseProtocol::Step::ask_page: {
      ++question_;
      const int asked = question_;
      // A script that cannot run gets no answer from the page: that is a failed question.
      const auto ran = make_callback<ICoreWebView2ExecuteScriptCompletedHandler,
                                     IID_ICoreWebView2ExecuteScriptCompletedHandler>(
          [this, alive = std::weak_ptr<int>(alive_), asked](HRESULT result, LPCWSTR) {
            // The engine may finish the script after the window, and the guard, are gone.
            if (alive.expired() || SUCCEEDED(result) || asked != question_) return S_OK;
            // Only a failure counts as an answer here. Success says that the script ran, not what
            // the page decided: that comes later as a message.
            take(protocol_.page_answered(std::nullopt));
            return S_OK;
          });
      // Started before the script is sent: if sending fails, the step taken below may stop the
      // timer, and a later start would set it going again.
      timer_->start(patience_, [this] { take(protocol_.patience_over()); });
      if (FAILED(view_->ExecuteScript(wide_from_utf8(ask_script(asked)).c_str(), ran.Get()))) {
        take(protocol_.page_answered(std::nullopt));
      }
      return;
    }
    case CloseProtocol::Step::keep_open:
      timer_->stop();
      return;
    case CloseProtocol::Step::close:
      // Stopped first, so that the patience cannot run out on a window that is already closing.
      timer_->stop();
      close_window_();
      return;
  }
}

}  // namespace kelvo::win32
