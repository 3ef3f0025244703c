// RequestRouter: the one entry of every page request. It checks a service request against the
// permission table, decodes the arguments, and runs host commands at once on the calling thread
// (the shell's main thread) or hands bridge and dialog requests to the worker pool.
// route() is called on the main thread; `reply` may run on a worker (see request.h).
#pragma once

#include "request.h"

namespace kelvo {

class RequestRouter {
 public:
  virtual ~RequestRouter() = default;
  virtual void route(HostRequest request, Reply reply) = 0;
};

}  // namespace kelvo
