// PageChannel: the host side of the request channel of one WebView2 view. Its WebMessageReceived
// handler drops every message whose source is not exactly the app's origin (noted on stderr);
// takes a string as a request in the channel's format (core/channel/channel_codec.h), answers a
// malformed one at once with its error, hands the rest to the router, and answers each under its
// id with PostWebMessageAsString on the main thread whenever the router replies (possibly from a
// worker, through MainThread; a reply that comes once the channel is gone is dropped); writes
// the page's console messages to stderr; and calls `painted` on each painted report (exactly
// {"painted": true}; channel_shim.h). Other objects are left to the shell's other parts (the close
// guard's answer). Created, used and destroyed on the main thread.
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

#include "core/base/json.h"
#include "core/channel/request.h"
#include "platform/windows/event_registration.h"
#include "platform/windows/main_thread.h"

namespace kelvo::win32 {

class PageChannel {
 public:
  static Result<PageChannel> open(const Microsoft::WRL::ComPtr<ICoreWebView2>& view,
                                  RequestRouter& router, std::shared_ptr<MainThread> main_thread,
                                  std::string window_label, std::function<void()> painted);

 private:
  PageChannel(std::shared_ptr<const Microsoft::WRL::ComPtr<ICoreWebView2>> answering,
              EventRegistration messages)
      : answering_(std::move(answering)), messages_(std::move(messages)) {}
  // The view the answers go to, released here on the main thread.
  std::shared_ptr<const Microsoft::WRL::ComPtr<ICoreWebView2>> answering_;
  EventRegistration messages_;
};

// A message of the view: where it comes from, and a string, or else the JSON of whatever else the
// page posted. Only a message whose source is exactly the app's origin is read.
struct PageMessage {
  std::string source;
  bool from_app = false;
  std::optional<std::string> text;
  Json object;  // when it is no string; null when unreadable
};
PageMessage read_page_message(ICoreWebView2WebMessageReceivedEventArgs* args);

}  // namespace kelvo::win32
