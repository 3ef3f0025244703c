// The start-up routine of every Kelvo front end (the desktop program and the test front end):
// builds the migration list, the SQL bridge, the router with the host commands and the dialog
// service of `shell`, assembles the AppDescriptor on a thread with an 8 MiB stack, initialises the
// shell, opens and migrates "sqlite:kelvo.db", and hands everything to shell.run().
// Call once, on the main thread. Returns the process's exit status: 0 after the event loop ended,
// 101 after a start-up failure, which it has written to standard error.
#pragma once

#include "window_shell.h"

namespace kelvo {

int run_application(WindowShell& shell);

}  // namespace kelvo
