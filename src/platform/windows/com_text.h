// Texts that WebView2's getters hand out (allocated with CoTaskMemAlloc, owned by the caller),
// taken as UTF-8 and freed in one step. Stateless; any thread.
#pragma once

#include <string>

namespace kelvo::win32 {

// The text of `owned` (empty for a null one), which is freed.
std::string take_com_text(wchar_t* owned);

}  // namespace kelvo::win32
