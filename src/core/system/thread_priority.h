// lower_thread_priority: makes the calling thread yield the processor to every ordinary thread,
// for work that only prepares for later (the search index built in the background).
// thread_priority_posix.cc lowers the thread's nice value, thread_priority_windows.cc its
// priority class within the process. Best effort: a system that refuses leaves it as it was.
#pragma once

namespace kelvo {

void lower_thread_priority();

}  // namespace kelvo
