// PageChannel: the host side of the request channel of one web view. It receives the shim's
// requests, refuses any that do not come from the app's own page, answers a malformed one with its
// error, hands the rest to the router, and answers each, under its id, on the main thread whenever
// the router replies (possibly from a worker). It also writes the page's forwarded console messages
// to stderr.
// Created, used and destroyed on the main thread; the web view must outlive it.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "core/channel/request.h"

namespace kelvo::gtk {

class PageChannel {
 public:
  PageChannel(WebKitWebView* view, RequestRouter& router, std::string window_label);
  ~PageChannel();
  PageChannel(const PageChannel&) = delete;
  PageChannel& operator=(const PageChannel&) = delete;

 private:
  static gboolean on_request(WebKitUserContentManager* manager, JSCValue* message,
                             WebKitScriptMessageReply* reply, PageChannel* self);
  // WebKitGTK 4.1 passes a WebKitJavascriptResult here (6.0 passes the JSCValue itself).
  static void on_console(WebKitUserContentManager* manager, WebKitJavascriptResult* message,
                         PageChannel* self);

  WebKitWebView* view_;
  WebKitUserContentManager* content_;  // the view's own; lives as long as the view
  RequestRouter& router_;
  std::string window_label_;
  gulong request_handler_ = 0;
  gulong console_handler_ = 0;
};

}  // namespace kelvo::gtk
