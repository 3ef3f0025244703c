// The start-up routine of every Kelvo front end (the desktop program and the test front end):
// assembles the AppDescriptor first, then builds the SQL bridge and the router from it with the
// dialog service of `shell`, initialises the shell, opens and migrates the app's database, and
// hands everything to shell.run(). Call once, on the main thread. Returns the process's exit
// status: 0 after the event loop ended or when the shell found the program already running, 101
// after a start-up failure, which it has written to standard error and then reported through the
// shell (a message box, which it waits for).
#pragma once

#include "core/shell/window_shell.h"

namespace kelvo {

int run_application(WindowShell& shell);

}  // namespace kelvo
