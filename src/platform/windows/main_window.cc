/*
 * Creates the top-level window and turns its messages into the callbacks set on MainWindow. open()
 * registers the class, creates the window and then sizes it; during creation procedure() ties the
 * window to its object, and later messages go through that link to handle(). Logical client sizes
 * pass through outer_size(), which scales them and adds the frame, both for the first size and for
 * the minimum. window_ is set on WM_NCCREATE and cleared on WM_NCDESTROY, so reveal() and close()
 * do nothing once the window is gone.
 */
#include "platform/windows/main_window.h"

#include "core/system/file_handle_windows.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {

namespace {

// At 96 dots per inch one logical pixel is one physical pixel.
constexpr UINT kLogicalDpi = 96;
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kExtendedStyle = 0;

// Windows 10 1607 and later; found at run time so that the program still starts where it is
// missing, at the system's dots per inch.
template <class Function>
Function user32_function(const char* name) {
  const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
  // The step through void (*)() avoids compiler warnings about casting between unlike function
  // types. A missing function stays null, which the callers test for.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

UINT dpi_of(HWND window) {
  using GetDpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up on the first call only; the static keeps the result, null included.
  static const auto get_dpi = user32_function<GetDpiForWindow>("GetDpiForWindow");
  if (get_dpi != nullptr) return get_dpi(window);
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
  ::ReleaseDC(nullptr, screen);
  return static_cast<UINT>(dpi);
}

// Grows the client rectangle outwards by the frame. Left and top can turn negative, so callers
// should use the differences between the edges, not the edges themselves.
RECT frame_for(RECT client, UINT dpi) {
  using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  static const auto adjust = user32_function<AdjustForDpi>("AdjustWindowRectExForDpi");
  if (adjust != nullptr) {
    adjust(&client, kStyle, FALSE, kExtendedStyle, dpi);
  } else {
    ::AdjustWindowRectEx(&client, kStyle, FALSE, kExtendedStyle);
  }
  return client;
}

HICON program_icon(int size_metric) {
  // Shared icons belong to the system, which frees them with the process.
  const int size = ::GetSystemMetrics(size_metric);
  return static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                         IMAGE_ICON, size, size, LR_SHARED));
}

}  // namespace

Result<std::unique_ptr<MainWindow>> MainWindow::open(const std::wstring& class_name,
                                                     const WindowSettings& settings) {
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = &MainWindow::procedure;
  window_class.hInstance = instance;
  window_class.hIcon = program_icon(SM_CXICON);
  window_class.hIconSm = program_icon(SM_CXSMICON);
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  // A system colour used as a class brush is given as its index plus one, which keeps it apart
  // from a null brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = class_name.c_str();
  if (::RegisterClassExW(&window_class) == 0) {
    return Error{"cannot register the window's class: " + windows_error_text(::GetLastError())};
  }
  // Made only after the class is registered, because its destructor unregisters that class. If the
  // creation below fails, this cleans up, after the error code has been read.
  std::unique_ptr<MainWindow> main(new MainWindow(class_name, settings));
  const std::wstring title = wide_from_utf8(settings.title);
  // The first size is set once the window knows its monitor's dots per inch.
  if (::CreateWindowExW(kExtendedStyle, class_name.c_str(), title.c_str(), kStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                        main.get()) == nullptr) {
    return Error{"cannot create the window: " + windows_error_text(::GetLastError())};
  }
  // Needs window_, which procedure() has set by the time CreateWindowExW returns.
  const SIZE size = main->outer_size(settings.width, settings.height);
  ::SetWindowPos(main->window_, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return main;
}

MainWindow::MainWindow(std::wstring class_name, const WindowSettings& settings)
    : class_name_(std::move(class_name)), settings_(settings) {}

MainWindow::~MainWindow() {
  // The window goes first: a class cannot be unregistered while a window of it exists. Destroying
  // it still sends messages to handle(), which finds the members alive.
  if (window_ != nullptr) ::DestroyWindow(window_);
  ::UnregisterClassW(class_name_.c_str(), ::GetModuleHandleW(nullptr));
}

void MainWindow::reveal() {
  if (window_ == nullptr || ::IsWindowVisible(window_)) return;
  ::ShowWindow(window_, SW_SHOWNORMAL);
  // A process the user started may take the foreground for its first window, as long as the user
  // has not turned to another program meanwhile; then Windows flashes its button instead.
  ::SetForegroundWindow(window_);
}

void MainWindow::close() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

SIZE MainWindow::outer_size(int client_width, int client_height) const {
  const UINT dpi = dpi_of(window_);
  // A client width of 800 at 144 dots per inch becomes 800 * 144 / 96 = 1200 physical pixels,
  // before the frame is added.
  const RECT frame = frame_for({0, 0, ::MulDiv(client_width, static_cast<int>(dpi), kLogicalDpi),
                                ::MulDiv(client_height, static_cast<int>(dpi), kLogicalDpi)},
                               dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // The pointer open() passed as the last argument of CreateWindowExW. It is stored now, as
    // further messages reach handle() before that call returns.
    auto* main = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    main->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(main));
  }
  auto* main = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no object is linked yet; the
  // default handling serves until then.
  if (main == nullptr) return ::DefWindowProcW(window, message, wparam, lparam);
  return main->handle(window, message, wparam, lparam);
}

LRESULT MainWindow::handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      // Windows limits the outer size, so the minimum client size is converted with the frame
      // included.
      const SIZE least = outer_size(settings_.min_width, settings_.min_height);
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      // Windows suggests the same logical size on the new monitor.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      ::SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_CLOSE:
      // With no handler, DefWindowProcW destroys the window. With one, returning 0 leaves it open
      // until close() is called.
      if (!close_) break;
      close_();
      return 0;
    case WM_SIZE:
      if (resized_) {
        RECT client{};
        ::GetClientRect(window, &client);
        // A client rectangle starts at 0, 0, so right and bottom are its width and height.
        resized_(client);
      }
      return 0;
    case WM_SETFOCUS:
      if (!focused_) break;
      focused_();
      return 0;
    // Reached through close(), the default WM_CLOSE and the destructor alike, so each of them
    // posts the quit message.
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      // The last message a window gets. Clearing the handle keeps the destructor from destroying
      // the window a second time.
      window_ = nullptr;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace kelvo::win32
