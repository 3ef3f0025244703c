// UTF-8 texts (from the descriptor, the page, the core's errors) as the UTF-16 that Windows' wide
// calls take; the way back is the core's utf8_from_wide (core/system/file_handle_windows.h).
// Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::win32 {

// Bytes that are not valid UTF-8 become U+FFFD.
std::wstring wide_from_utf8(std::string_view text);

}  // namespace kelvo::win32
