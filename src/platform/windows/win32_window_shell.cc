#include "platform/windows/win32_window_shell.h"

#include <memory>
#include <utility>

#include "platform/windows/main_thread.h"
#include "platform/windows/wide_text.h"
#include "platform/windows/window_web_view.h"

namespace kelvo::win32 {

namespace {

std::wstring window_class_of(const AppDescriptor& app) {
  return wide_from_utf8(app.identifier + ".window");
}

}  // namespace

Result<ShellStart> Win32WindowShell::initialise(const AppDescriptor& app) {
  auto com = ComApartment::enter();
  if (!com) return Error{com.error()};
  com_.emplace(std::move(com.value()));
  auto first = instance_.claim(wide_from_utf8(app.identifier), window_class_of(app),
                               wide_from_utf8(app.windows.front().title));
  if (!first) return Error{first.error()};
  return first.value() ? ShellStart::open_window : ShellStart::already_running;
}

DialogService& Win32WindowShell::dialogs() { return dialogs_; }

Result<void> Win32WindowShell::run(const AppDescriptor& app, RequestRouter& router,
                                   const std::string& start_script) {
  auto window = MainWindow::open(window_class_of(app), app.windows.front());
  if (!window) return Error{window.error()};
  window_ = std::move(window.value());
  // One hand-off to this thread for the web view's answers and timers and for the dialogs.
  auto main_thread = Win32MainThread::create();
  if (!main_thread) return Error{main_thread.error()};
  dialogs_.attach(window_->handle(), app.product_name, main_thread.value());

  // The page in the window, on the machine's WebView2 runtime (window_web_view.h).
  auto web_view = WindowWebView::start(*window_, app, router, start_script, main_thread.value());
  if (!web_view) {
    dialogs_.shut_down();
    return Error{web_view.error()};
  }

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  // No worker is left waiting for a dialog that will never be shown.
  dialogs_.shut_down();
  if (const auto& failure = web_view.value()->failure()) return Error{*failure};
  return {};
}

void Win32WindowShell::report_startup_failure(const StartupFailureNotice& notice) {
  // Over the window when there is one, so that it cannot be used behind the box; a window still
  // waiting for its page is shown with it, or the box would stand alone before an unseen owner.
  if (window_) window_->reveal();
  const std::wstring text = wide_from_utf8(notice.summary + "\n\n" + notice.details);
  const std::wstring title = wide_from_utf8(notice.title);
  ::MessageBoxW(window_ ? window_->handle() : nullptr, text.c_str(), title.c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace kelvo::win32
