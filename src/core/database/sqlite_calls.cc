/*
 * Wraps preparing, binding and stepping so that one prepared statement can serve many rounds of
 * bind and step_to_end, with failures of preparing and stepping returned as values.
 */
#include "core/database/sqlite_calls.h"

namespace kelvo {

Result<void> exec_sql(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  return {};
}

Result<Statement> prepare_statement(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  // The length is passed, so `sql` needs no terminating zero.
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) return Error{sqlite_error_text(db)};
  return statement;
}

void bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void bind_optional_text(sqlite3_stmt* statement, int index,
                        const std::optional<std::string>& text) {
  if (text) {
    // An empty string is bound as empty text, not as NULL.
    bind_text(statement, index, *text);
  } else {
    sqlite3_bind_null(statement, index);
  }
}

// A statement that yields a row fails too, since only SQLITE_DONE passes. Clearing the bindings
// also drops the pointers that bind_text left to the caller's text.
Result<void> step_to_end(sqlite3* db, sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  // The engine's text of a failure, before the reset can replace it.
  std::optional<std::string> failure;
  if (rc != SQLITE_DONE) failure = sqlite_error_text(db);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (failure) return Error{std::move(*failure)};
  return {};
}

}  // namespace kelvo
