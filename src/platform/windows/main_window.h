// MainWindow: Kelvo's one top-level window, of a class registered for it, titled and sized from
// WindowSettings: the settings' sizes are logical pixels of the client area, scaled for the dots
// per inch of the monitor the window is on (the process is per-monitor DPI aware through its
// manifest), the minimum held through WM_GETMINMAXINFO. Its icon is the program's own (resource
// 1, every size of the picture the descriptor's icon is made from). It opens hidden, so that its
// page can paint first, and appears on reveal(). Closing it ends the thread's message loop, unless
// a close handler is set: then the handler decides when close() is called. Sole owner of the
// window and its class; main thread only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "core/app/app_descriptor.h"
#include "core/base/result.h"

namespace kelvo::win32 {

class MainWindow {
 public:
  // Registers `class_name` and creates the window, hidden.
  static Result<std::unique_ptr<MainWindow>> open(const std::wstring& class_name,
                                                  const WindowSettings& settings);

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  HWND handle() const { return window_; }

  // WM_CLOSE calls `close` instead of destroying the window.
  void on_close(std::function<void()> close) { close_ = std::move(close); }
  // WM_SIZE calls `resized` with the new client area.
  void on_resize(std::function<void(RECT)> resized) { resized_ = std::move(resized); }
  // WM_SETFOCUS (the window made active again, say) calls `focused`.
  void on_focus(std::function<void()> focused) { focused_ = std::move(focused); }
  // Shows the window as a first show does, in front; nothing when it is shown already (by a later
  // start, say) or gone.
  void reveal();
  // Destroys the window, which ends the message loop.
  void close();

 private:
  MainWindow(std::wstring class_name, const WindowSettings& settings);
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  SIZE outer_size(int client_width, int client_height) const;

  std::wstring class_name_;
  WindowSettings settings_;
  HWND window_ = nullptr;  // until the window is destroyed
  std::function<void()> close_;
  std::function<void(RECT)> resized_;
  std::function<void()> focused_;
};

}  // namespace kelvo::win32
