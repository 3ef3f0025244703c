// The Kelvo desktop program on Linux.
#include "core/shell/startup.h"
#include "platform/gtk/gtk_window_shell.h"

int main() {
  kelvo::gtk::GtkWindowShell shell;
  return kelvo::run_application(shell);
}
