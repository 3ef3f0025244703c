// The Kelvo desktop program on Linux.
#include "core/startup.h"
#include "platform/gtk/gtk_window_shell.h"

int main() {
  kelvo::gtk::GtkWindowShell shell;
  return kelvo::run_application(shell);
}
