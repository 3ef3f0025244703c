/*
 * Routes alert() and confirm() through host requests; alert() swallows a failed request, while
 * confirm() passes the rejection on to its caller.
 */
#include "core/app/page_start_script.h"

namespace kelvo {

std::string page_start_script() {
  return R"JS((function () {
  "use strict";
  var host = window.__KELVO_HOST__;
  window.alert = function (message) {
    host.invoke("plugin:dialog|message", { message: String(message) }).catch(function () {});
  };
  window.confirm = function (message) {
    return host.invoke("plugin:dialog|confirm", { message: String(message) });
  };
})();
)JS";
}

}  // namespace kelvo
