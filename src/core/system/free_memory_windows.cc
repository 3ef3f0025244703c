// free_memory.h on Windows.
#include "core/system/file_handle_windows.h"
#include "core/system/free_memory.h"

namespace kelvo {

void return_free_memory() { ::HeapCompact(::GetProcessHeap(), 0); }

}  // namespace kelvo
