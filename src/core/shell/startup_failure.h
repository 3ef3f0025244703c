// What a user who started Kelvo from a launcher is told when it cannot start: the reason that the
// start-up writes to standard error, in a message box of the shell (see
// WindowShell::report_startup_failure), under a Polish summary that names a full disk as such.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

struct StartupFailureNotice {
  std::string title;    // the box's title
  std::string summary;  // one sentence: what happened
  std::string details;  // what to do, where there is something, and the reason as it was written
};

// Whether `reason` says that the disk is full: SQLite's text for a full database or disk, or the
// system's for a full disk.
bool names_a_full_disk(std::string_view reason);

StartupFailureNotice startup_failure_notice(std::string_view reason);

}  // namespace kelvo
