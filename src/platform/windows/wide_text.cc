/*
 * Converts UTF-8 to UTF-16 in two passes, one that measures and one that writes.
 */
#include "platform/windows/wide_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace kelvo::win32 {

std::wstring wide_from_utf8(std::string_view text) {
  // MultiByteToWideChar treats a size of zero as an error.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace kelvo::win32
