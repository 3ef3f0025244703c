// One request from the page to the host, the way its answer travels back, and RequestRouter, the
// one entry every shell hands the page's requests to.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/base/json.h"
#include "core/base/result.h"

namespace kelvo {

struct HostRequest {
  std::string name;     // "read_text_file", "plugin:sql|select", ...
  nlohmann::json args;  // a JSON object; absent keys are absent members
  std::string window;   // label of the calling window, "main" in the app
};

// Receives the answer of one request exactly once. It may be called on the thread that routed the
// request (host commands) or on a worker thread (bridge and dialog requests): a shell that must
// answer on its UI thread moves the call there itself.
using Reply = std::function<void(Result<Json>)>;

// route() is called on the shell's main thread; `reply` may run on a worker (see Reply).
class RequestRouter {
 public:
  virtual ~RequestRouter() = default;
  virtual void route(HostRequest request, Reply reply) = 0;
};

}  // namespace kelvo
