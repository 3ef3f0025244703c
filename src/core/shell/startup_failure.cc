/*
 * Turns the text of a start-up error into the Polish notice for the message box, picking the
 * summary by searching that text for a full-disk message.
 */
#include "core/shell/startup_failure.h"

#include <sqlite3.h>

#include "core/system/file_io.h"

namespace kelvo {

bool names_a_full_disk(std::string_view reason) {
  // A substring search, so the message is still found with other text around it.
  return reason.find(sqlite3_errstr(SQLITE_FULL)) != std::string_view::npos ||
         names_full_disk(reason);
}

StartupFailureNotice startup_failure_notice(std::string_view reason) {
  const std::string details = "Szczegóły: " + std::string(reason);
  if (names_a_full_disk(reason)) {
    return {"Kelvo", "Kelvo nie może wystartować: dysk jest pełny.",
            "Zwolnij miejsce na dysku i uruchom Kelvo ponownie.\n\n" + details};
  }
  return {"Kelvo", "Kelvo nie może wystartować.", details};
}

}  // namespace kelvo
