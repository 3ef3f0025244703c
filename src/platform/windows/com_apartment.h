// ComApartment: this thread in a single-threaded COM apartment (which WebView2 and the shell's
// file dialogs need) for as long as the value lives. Made and destroyed on the same thread.
#pragma once

#include "core/base/result.h"

namespace kelvo::win32 {

class ComApartment {
 public:
  // Fails with the system's reason, for example when the thread is in a multi-threaded apartment.
  static Result<ComApartment> enter();

  ComApartment(ComApartment&& other) noexcept;
  ComApartment& operator=(ComApartment&&) = delete;
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment();

 private:
  ComApartment() = default;
  bool entered_ = true;
};

}  // namespace kelvo::win32
