/*
 * Turns a connection's latest error state into text, before a further call replaces it.
 */
#include "sqlite_handle.h"

namespace kelvo {

std::string sqlite_error_text(sqlite3* db) {
  return "error returned from database: (code: " + std::to_string(sqlite3_extended_errcode(db)) +
         ") " + sqlite3_errmsg(db);
}

}  // namespace kelvo
