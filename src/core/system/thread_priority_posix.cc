// thread_priority.h on POSIX systems. Linux gives each thread a nice value of its own; elsewhere
// the call would lower the whole process, so it does nothing there.
#include "core/system/thread_priority.h"

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace kelvo {

void lower_thread_priority() {
#ifdef __linux__
  // Not the lowest: the page may wait for the index, and then it should still come soon.
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
#endif
}

}  // namespace kelvo
