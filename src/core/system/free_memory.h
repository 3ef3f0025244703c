// return_free_memory: hands the memory that the allocator keeps free back to the system, after
// work that allocated much more than the program holds afterwards (a merge, whose file was parsed
// on a thread of its own; a build of the search index). free_memory_posix.cc asks glibc's
// allocator, which otherwise keeps the freed pages of each thread's arena for good;
// free_memory_windows.cc compacts the process heap.
// Any thread; best effort, and only between pieces of work: it walks every arena.
#pragma once

namespace kelvo {

void return_free_memory();

}  // namespace kelvo
