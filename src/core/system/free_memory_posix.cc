// free_memory.h on POSIX systems: glibc's malloc_trim, where the C library is glibc; other
// allocators have no such call and give pages back on their own terms.
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#include "core/system/free_memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kelvo {

void return_free_memory() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

}  // namespace kelvo
