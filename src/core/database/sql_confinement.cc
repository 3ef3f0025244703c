/*
 * Switches off extension loading, turns on defensive mode and installs an authorizer callback,
 * which SQLite then consults as it compiles statements; the callback denies a few actions and lets
 * everything else through.
 */
#include "core/database/sql_confinement.h"

#include "core/database/database_connection.h"

namespace kelvo {

namespace {

bool named(const char* name, const char* expected) {
  return name != nullptr && sqlite3_stricmp(name, expected) == 0;
}

int authorize(void*, int action, const char* first, const char* second, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
      return SQLITE_DENY;
    case SQLITE_FUNCTION:  // `second` is the function's name
      return named(second, "load_extension") ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:  // `first` is the pragma's name; these two are global to the process
      return named(first, "temp_store_directory") || named(first, "data_store_directory")
                 ? SQLITE_DENY
                 : SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

}  // namespace

Result<void> confine_connection(sqlite3* db) {
  if (sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr) != SQLITE_OK ||
      sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
      sqlite3_set_authorizer(db, authorize, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  // sqlite3_limit returns the previous limit instead of an error code, so it stands outside the
  // check above.
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  return {};
}

}  // namespace kelvo
