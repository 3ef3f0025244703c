#include "platform/windows/single_instance.h"

namespace kelvo::win32 {

namespace {

void bring_forward(HWND window) {
  // A first start whose page has not painted yet is shown now: the user asks for its window, and
  // an empty one at once is better than none until the first start's patience is over.
  if (!::IsWindowVisible(window)) {
    ::ShowWindow(window, SW_SHOWNORMAL);
  } else if (::IsIconic(window)) {
    ::ShowWindow(window, SW_RESTORE);
  }
  ::SetForegroundWindow(window);
}

}  // namespace

Result<bool> SingleInstance::claim(const std::wstring& identifier, const std::wstring& window_class,
                                   const std::wstring& window_title) {
  const std::wstring name = L"Local\\" + identifier;
  FileHandle mutex(::CreateMutexW(nullptr, FALSE, name.c_str()));
  // Read at once: the next call may change it.
  const DWORD error = ::GetLastError();
  if (!mutex.valid()) {
    return Error{"cannot tell whether Kelvo already runs: " + windows_error_text(error)};
  }
  if (error == ERROR_ALREADY_EXISTS) {
    if (HWND first = ::FindWindowW(window_class.c_str(), window_title.c_str())) {
      bring_forward(first);
    }
    return false;
  }
  mutex_ = std::move(mutex);
  return true;
}

}  // namespace kelvo::win32
