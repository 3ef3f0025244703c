// kelvo-window-probe.exe: looks at a running kelvo.exe from outside, as the user's desktop would,
// for kelvo_exe_test.py. Each command prints "name: value" lines:
//   wait-box <title>         waits (30 s at most) for a message box of that title
//   window <class> <title>   the window's client size, then its client size after it was asked to
//                            shrink to 100 x 100 pixels; then minimises it
//   iconic <class> <title>   whether the window is minimised
//   close-box <title>        waits (30 s at most) for a message box of that title, prints its
//                            text, and presses its OK button
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "core/system/file_handle_windows.h"

namespace {

HWND wait_for(const wchar_t* window_class, const wchar_t* title) {
  const ULONGLONG deadline = ::GetTickCount64() + 30'000;
  for (;;) {
    if (HWND found = ::FindWindowW(window_class, title)) return found;
    if (::GetTickCount64() > deadline) return nullptr;
    ::Sleep(20);
  }
}

void print_client_size(const char* name, HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  std::printf("%s: %ld x %ld\n", name, client.right - client.left, client.bottom - client.top);
}

std::string box_text(HWND box) {
  // The box's text is its static control 0xFFFF.
  wchar_t text[2048] = {};
  ::GetDlgItemTextW(box, 0xFFFF, text, 2048);
  return kelvo::utf8_from_wide(text);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"wait-box") == 0) {
    return wait_for(L"#32770", argv[2]) == nullptr ? 2 : 0;
  }
  if (argc == 4 && std::wcscmp(argv[1], L"window") == 0) {
    HWND window = ::FindWindowW(argv[2], argv[3]);
    if (window == nullptr) return 2;
    print_client_size("client", window);
    ::SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    print_client_size("shrunk client", window);
    ::ShowWindow(window, SW_MINIMIZE);
    std::printf("iconic: %d\n", ::IsIconic(window) ? 1 : 0);
    return 0;
  }
  if (argc == 4 && std::wcscmp(argv[1], L"iconic") == 0) {
    HWND window = ::FindWindowW(argv[2], argv[3]);
    if (window == nullptr) return 2;
    std::printf("iconic: %d\n", ::IsIconic(window) ? 1 : 0);
    return 0;
  }
  if (argc == 3 && std::wcscmp(argv[1], L"close-box") == 0) {
    HWND box = wait_for(L"#32770", argv[2]);
    if (box == nullptr) return 2;
    std::printf("text: %s\n", box_text(box).c_str());
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, IDOK)));
    return 0;
  }
  return 64;
}
