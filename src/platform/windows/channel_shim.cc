#include "platform/windows/channel_shim.h"

#include "core/webview/channel_script.h"

namespace kelvo::win32 {

std::string channel_shim_script() {
  // The bridge is taken when the script starts, before the page's own script could replace it.
  std::string transport =
      "(receive) => {\n"
      "  const bridge = window.chrome.webview;\n"
      "  const post = bridge.postMessage.bind(bridge);\n"
      "  bridge.addEventListener('message', (event) => receive(event.data));\n"
      "  return {\n"
      "    request: (text) => post(text),\n";
  transport.append("    console: (text) => post({ ").append(kConsoleMember).append(": text }),\n");
  transport.append("    painted: () => post({ ").append(kPaintedMember).append(": true }),\n");
  transport.append(
      "  };\n"
      "}");
  return channel_script(transport);
}

}  // namespace kelvo::win32
