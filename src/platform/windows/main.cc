// The Kelvo desktop program on Windows.
#include "core/shell/startup.h"
#include "platform/windows/win32_window_shell.h"

int main() {
  kelvo::win32::Win32WindowShell shell;
  return kelvo::run_application(shell);
}
