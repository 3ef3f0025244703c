/*
 * Carries the page's script messages to the host. A request is decoded, handed to the router and
 * answered through WebKit's reply object, while a console message goes to stderr. The router may
 * reply from another thread, so the answer is passed to the main thread before it touches a WebKit
 * object. Both handlers first check that the view shows the app's page.
 */
#include "platform/gtk/page_channel.h"

#include <iostream>
#include <memory>

#include "core/channel/channel_codec.h"
#include "core/webview/app_origin.h"
#include "platform/gtk/channel_shim.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/main_thread.h"

namespace kelvo::gtk {
namespace {

// One page request awaiting its answer. Its WebKit objects are released on the main thread: the
// router's reply moves it there before answering.
struct PendingReply {
  ScriptMessageReplyPtr reply;
  // Kept because the answer may come after on_request has returned, and a JSCValue can only be
  // made within a context.
  GObjectPtr<JSCContext> context;

  void answer(const nlohmann::json& id, const Result<Json>& result) const {
    const std::string text = encode_answer(id, result);
    const GObjectPtr<JSCValue> value(jsc_value_new_string(context.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply.get(), value.get());
  }
};

// The page has no frames, so the view's document is the sender of every message.
bool shows_app_page(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr && is_app_uri(uri);
}

std::string message_text(JSCValue* message) {
  if (message == nullptr || !jsc_value_is_string(message)) return {};
  const GCharPtr text(jsc_value_to_string(message));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace

PageChannel::PageChannel(WebKitWebView* view, RequestRouter& router, std::string window_label)
    : view_(view),
      content_(webkit_web_view_get_user_content_manager(view)),
      router_(router),
      window_label_(std::move(window_label)) {
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kRequestHandler,
                                                                         nullptr);
  webkit_user_content_manager_register_script_message_handler(content_, kConsoleHandler);
  // The text after the double colon is the signal's detail: with
  // script-message-with-reply-received::kelvo, on_request runs for that handler's messages alone.
  request_handler_ = g_signal_connect(
      content_, (std::string("script-message-with-reply-received::") + kRequestHandler).c_str(),
      G_CALLBACK(on_request), this);
  console_handler_ = g_signal_connect(
      content_, (std::string("script-message-received::") + kConsoleHandler).c_str(),
      G_CALLBACK(on_console), this);
}

PageChannel::~PageChannel() {
  // Both handlers were connected with a bare pointer to this channel, so they must not outlive it.
  g_signal_handler_disconnect(content_, request_handler_);
  g_signal_handler_disconnect(content_, console_handler_);
}

gboolean PageChannel::on_request(WebKitUserContentManager*, JSCValue* message,
                                 WebKitScriptMessageReply* reply, PageChannel* self) {
  // Only the app's own page may reach the host.
  if (!shows_app_page(self->view_)) {
    webkit_script_message_reply_return_error_message(reply, "request refused: not the app's page");
    return TRUE;
  }
  ChannelRequest decoded = decode_page_request(message_text(message), self->window_label_);
  // Shared because the lambda given to invoke_on_main_thread becomes a std::function, which needs
  // a copyable callable, while the two handles can only be moved. The extra reference on the reply
  // lets it be answered after this handler returns.
  auto pending = std::make_shared<PendingReply>(
      PendingReply{ScriptMessageReplyPtr(webkit_script_message_reply_ref(reply)),
                   retain(jsc_value_get_context(message))});
  if (!decoded.request) {
    // The id goes back with the decoding error too, so that the page can match the failure to its
    // request.
    pending->answer(decoded.id, Error{decoded.request.error()});
    return TRUE;
  }
  // The callback captures the pending reply and the id but not the channel, so a late answer does
  // not touch self.
  self->router_.route(
      std::move(decoded.request.value()),
      [pending = std::move(pending), id = std::move(decoded.id)](Result<Json> result) mutable {
        invoke_on_main_thread([pending = std::move(pending), id = std::move(id),
                               result = std::move(result)] { pending->answer(id, result); });
      });
  return TRUE;
}

void PageChannel::on_console(WebKitUserContentManager*, WebKitJavascriptResult* message,
                             PageChannel* self) {
  if (!shows_app_page(self->view_)) return;
  const std::string text = message_text(webkit_javascript_result_get_js_value(message));
  // Only the first tab separates the level from the message: "error", a tab and "x is undefined"
  // print as "Kelvo page error: x is undefined", and later tabs stay in the message. Text without
  // a tab is dropped, as is a message that is not a string, since message_text makes it empty.
  const auto tab = text.find('\t');
  if (tab == std::string::npos) return;
  std::cerr << "Kelvo page " << text.substr(0, tab) << ": " << text.substr(tab + 1) << std::endl;
}

}  // namespace kelvo::gtk
