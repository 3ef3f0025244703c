// thread_priority.h on Windows.
#include "core/system/file_handle_windows.h"
#include "core/system/thread_priority.h"

namespace kelvo {

void lower_thread_priority() { ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_LOWEST); }

}  // namespace kelvo
