/*
 * Each name is printed and flushed before the request is moved to the next router.
 */
#include "platform/gtk/automation/request_log.h"

#include <cstdio>

namespace kelvo::gtk {

void RequestLog::route(HostRequest request, Reply reply) {
  std::printf("request %s\n", request.name.c_str());
  std::fflush(stdout);
  next_.route(std::move(request), std::move(reply));
}

}  // namespace kelvo::gtk
