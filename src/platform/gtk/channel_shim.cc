#include "platform/gtk/channel_shim.h"

#include "core/webview/channel_script.h"

namespace kelvo::gtk {

std::string channel_shim_script() {
  // The handlers are taken when the script starts, before the page's own script could replace
  // them. WebKit answers each message itself, with a promise of the answer text.
  std::string transport = "(receive) => {\n  const handlers = window.webkit.messageHandlers;\n";
  transport.append("  const requests = handlers['").append(kRequestHandler).append("'];\n");
  transport.append("  const consoleMessages = handlers['").append(kConsoleHandler).append("'];\n");
  transport.append("  const paintedMessages = handlers['").append(kPaintedHandler).append("'];\n");
  transport.append(
      "  return {\n"
      "    request: (text) => requests.postMessage(text).then(receive),\n"
      "    console: (text) => consoleMessages.postMessage(text),\n"
      "    painted: () => paintedMessages.postMessage(''),\n"
      "  };\n"
      "}");
  return channel_script(transport);
}

}  // namespace kelvo::gtk
