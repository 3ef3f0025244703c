/*
 * Converts a COM-allocated wide string to UTF-8; the unique_ptr frees it even if the conversion
 * throws.
 */
#include "platform/windows/com_text.h"

#include <objbase.h>

#include <memory>

#include "core/system/file_handle_windows.h"

namespace kelvo::win32 {

std::string take_com_text(wchar_t* owned) {
  const std::unique_ptr<wchar_t, decltype(&::CoTaskMemFree)> text(owned, &::CoTaskMemFree);
  return text ? utf8_from_wide(text.get()) : std::string();
}

}  // namespace kelvo::win32
