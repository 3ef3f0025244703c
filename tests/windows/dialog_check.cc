// kelvo-dialog-check.exe: one page request to the Windows dialog service, routed as kelvo.exe
// routes it (HostRouter on its workers, Win32DialogService handing the dialog to this main thread),
// for dialogs_test.py. Its one argument is the request in the channel's format; once the request
// is answered, the answer is printed in that format on standard output and the program ends.
// Its window, titled "Kelvo dialog check", owns the dialogs.
#ifndef NOMINMAX
#define NOMINMAX
#endif
// Without winsock.h, which would stand in the way of the router's asio.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/app/app_descriptor.h"
#include "core/channel/channel_codec.h"
#include "core/channel/host_router.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/system/file_handle_windows.h"
#include "platform/windows/com_apartment.h"
#include "platform/windows/main_thread.h"
#include "platform/windows/win32_dialog_service.h"

namespace {

constexpr wchar_t kClassName[] = L"KelvoDialogCheck";

LRESULT CALLBACK owner_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) {
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

HWND open_owner() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &owner_procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClassName;
  ::RegisterClassExW(&window_class);
  HWND owner = ::CreateWindowExW(0, kClassName, L"Kelvo dialog check", WS_OVERLAPPEDWINDOW, 0, 0,
                                 800, 600, nullptr, nullptr, window_class.hInstance, nullptr);
  if (owner != nullptr) ::ShowWindow(owner, SW_SHOWNORMAL);
  return owner;
}

int fail(const std::string& error) {
  std::fprintf(stderr, "%s\n", error.c_str());
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return fail("usage: kelvo-dialog-check <request>");
  auto com = kelvo::win32::ComApartment::enter();
  if (!com) return fail(com.error());
  HWND owner = open_owner();
  if (owner == nullptr) return fail(kelvo::windows_error_text(::GetLastError()));

  const kelvo::AppDescriptor app = kelvo::make_app_descriptor(kelvo::service_request_names());
  kelvo::SqlBridge bridge(
      {}, [] { return kelvo::Result<std::filesystem::path>(kelvo::Error{"no database here"}); });
  auto main_thread = kelvo::win32::Win32MainThread::create();
  if (!main_thread) return fail(main_thread.error());
  kelvo::win32::Win32DialogService dialogs;
  dialogs.attach(owner, app.product_name, main_thread.value());
  kelvo::ChannelRequest decoded = kelvo::decode_request(kelvo::utf8_from_wide(argv[1]), "main");
  if (!decoded.request) return fail(decoded.request.error());
  {
    kelvo::HostRouter router(app, bridge, dialogs);
    router.route(std::move(decoded.request.value()),
                 [id = decoded.id, owner](const kelvo::Result<kelvo::Json>& answer) {
                   std::printf("%s\n", kelvo::encode_answer(id, answer).c_str());
                   std::fflush(stdout);
                   ::PostMessageW(owner, WM_CLOSE, 0, 0);
                 });
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    dialogs.shut_down();
  }
  return 0;
}
