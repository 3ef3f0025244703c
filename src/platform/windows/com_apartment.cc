/*
 * Enters a single-threaded COM apartment through a factory; the destructor of whichever value
 * still holds the entry leaves it again.
 */
#include "platform/windows/com_apartment.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <objbase.h>
#include <windows.h>

#include <utility>

#include "core/system/file_handle_windows.h"

namespace kelvo::win32 {

Result<ComApartment> ComApartment::enter() {
  const HRESULT result =
      ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(result)) {
    return Error{"cannot start COM: " + windows_error_text(static_cast<DWORD>(result))};
  }
  return ComApartment();
}

// The moved-from value gives up its entry, so one CoInitializeEx is not undone twice.
ComApartment::ComApartment(ComApartment&& other) noexcept
    : entered_(std::exchange(other.entered_, false)) {}

ComApartment::~ComApartment() {
  // Every successful CoInitializeEx (S_FALSE too) is matched by one CoUninitialize.
  if (entered_) ::CoUninitialize();
}

}  // namespace kelvo::win32
