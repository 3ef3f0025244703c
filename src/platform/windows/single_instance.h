// SingleInstance: one Kelvo per user, so no two processes hold the same database. The first start
// creates a named mutex in the user's session ("Local\<identifier>"), which Windows closes with
// its process, so a crash leaves nothing stale behind. A later start finds the mutex there, brings
// the first one's window forward (found by its class and title; shown if it still waits hidden for
// its page, restored if minimised; a first start that has no window yet is left alone) and ends.
// Main thread only.
#pragma once

#include <string>

#include "core/base/result.h"
#include "core/system/file_handle_windows.h"

namespace kelvo::win32 {

class SingleInstance {
 public:
  // Whether this process is the user's first Kelvo (and now holds the claim until it ends).
  Result<bool> claim(const std::wstring& identifier, const std::wstring& window_class,
                     const std::wstring& window_title);

 private:
  FileHandle mutex_{nullptr};
};

}  // namespace kelvo::win32
