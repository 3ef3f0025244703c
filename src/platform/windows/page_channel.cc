/*
 * Carries requests from the page to the router and the answers back. read_page_message() sorts a
 * message into text or JSON: text is decoded and routed, while JSON is taken as a painted report
 * or a console line. A reply goes through MainThread before answer() uses the view, which it
 * reaches by a weak pointer to the handle PageChannel owns. The router is captured by reference,
 * so it must outlive the handler.
 */
#include "platform/windows/page_channel.h"

#include <iostream>
#include <memory>
#include <utility>

#include "core/channel/channel_codec.h"
#include "core/webview/app_origin.h"
#include "platform/windows/channel_shim.h"
#include "platform/windows/com_object.h"
#include "platform/windows/com_text.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

void answer(ICoreWebView2* view, const nlohmann::json& id, const Result<Json>& result) {
  view->PostWebMessageAsString(wide_from_utf8(encode_answer(id, result)).c_str());
}

// The member holds a level and a text parted by the first tab: "error\tno such note" is written as
// "Kelvo page error: no such note". Later tabs stay in the text, and a value of another shape is
// ignored.
void note_console(const Json& object) {
  if (!object.is_object()) return;
  const auto text = object.find(kConsoleMember);
  if (text == object.end() || !text->is_string()) return;
  const std::string line = text->get<std::string>();
  const auto tab = line.find('\t');
  if (tab == std::string::npos) return;
  std::cerr << "Kelvo page " << line.substr(0, tab) << ": " << line.substr(tab + 1) << std::endl;
}

bool is_painted_report(const Json& object) {
  if (!object.is_object()) return false;
  const auto painted = object.find(kPaintedMember);
  // Only the JSON boolean matches; 1 or "true" does not.
  return painted != object.end() && *painted == true;
}

}  // namespace

PageMessage read_page_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  PageMessage message;
  LPWSTR raw = nullptr;
  args->get_Source(&raw);
  message.source = take_com_text(raw);
  // The page has no frames, so the source is the document's own address.
  message.from_app = is_app_uri(message.source);
  // A foreign message leaves with its source alone, its content unread.
  if (!message.from_app) return message;
  // Fails when the page posted something other than a string, which is then read as JSON below.
  if (SUCCEEDED(args->TryGetWebMessageAsString(&raw))) {
    message.text = take_com_text(raw);
    return message;
  }
  if (SUCCEEDED(args->get_WebMessageAsJson(&raw))) {
    // With exceptions turned off, bad JSON gives a discarded value instead of throwing through the
    // COM callback. It becomes null, which the is_object() tests turn away.
    message.object = Json::parse(take_com_text(raw), nullptr, false);
    if (message.object.is_discarded()) message.object = nullptr;
  }
  return message;
}

Result<PageChannel> PageChannel::open(const ComPtr<ICoreWebView2>& view, RequestRouter& router,
                                      std::shared_ptr<MainThread> main_thread,
                                      std::string window_label, std::function<void()> painted) {
  // Workers hold only a weak handle of the view, so none of them ever releases it.
  auto answering = std::make_shared<const ComPtr<ICoreWebView2>>(view);
  const auto handler = make_callback<ICoreWebView2WebMessageReceivedEventHandler,
                                     IID_ICoreWebView2WebMessageReceivedEventHandler>(
      [answers = std::weak_ptr(answering), &router, main_thread = std::move(main_thread),
       window_label = std::move(window_label), painted = std::move(painted)](
          ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) {
        const PageMessage message = read_page_message(args);
        if (!message.from_app) {
          std::cerr << "Kelvo refused a message from " << message.source << std::endl;
          return S_OK;
        }
        if (!message.text) {
          if (is_painted_report(message.object)) {
            painted();
          } else {
            note_console(message.object);
          }
          return S_OK;
        }
        ChannelRequest decoded = decode_page_request(*message.text, window_label);
        if (!decoded.request) {
          std::cerr << "Kelvo answered a page message with: " << decoded.request.error()
                    << std::endl;
          // This handler already runs on the view's thread, so the error is posted directly rather
          // than through main_thread.
          answer(sender, decoded.id, Error{decoded.request.error()});
          return S_OK;
        }
        // The callback moves id out when it is called, so it serves one reply only.
        router.route(
            std::move(decoded.request.value()),
            [answers, main_thread, id = std::move(decoded.id)](Result<Json> result) mutable {
              // The router may reply on another thread, while the view may be used only on its
              // own.
              main_thread->post([answers, id = std::move(id), result = std::move(result)] {
                // A reply that comes once the page is gone has no one to answer.
                if (const auto shown = answers.lock()) answer(shown->Get(), id, result);
              });
            });
        return S_OK;
      });
  EventRegistration messages = listen(view, &ICoreWebView2::add_WebMessageReceived,
                                      &ICoreWebView2::remove_WebMessageReceived, handler);
  if (!messages) return Error{"the web view does not let the program hear its page"};
  // The channel takes the lasting strong reference; once it is gone, lock() gives null and pending
  // replies are dropped.
  return PageChannel(std::move(answering), std::move(messages));
}

}  // namespace kelvo::win32
