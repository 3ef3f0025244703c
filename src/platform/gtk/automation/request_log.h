// RequestLog: a RequestRouter that writes the name of every page request to stdout, one line
// "request <name>" each, flushed at once, before handing it on. The tests and benchmarks read it
// to see that (and when) the page's requests reach the host. Main thread only, like the router.
#pragma once

#include "core/channel/request.h"

namespace kelvo::gtk {

class RequestLog final : public RequestRouter {
 public:
  explicit RequestLog(RequestRouter& next) : next_(next) {}
  void route(HostRequest request, Reply reply) override;

 private:
  RequestRouter& next_;
};

}  // namespace kelvo::gtk
