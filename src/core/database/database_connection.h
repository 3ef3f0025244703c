// DatabaseConnection: one open SQLite connection of the SQL bridge, with its prepared statements
// kept for reuse (the page sends the same few statements over and over), and the value encoding of
// the bridge: JSON values bound to "?" placeholders, result cells read back as JSON. Also the
// owning handles of SQLite's C API and the engine's error text, which the migrator shares. Not
// thread-safe: the bridge serves one identity's requests one at a time, and that is the only way a
// connection is used.
//
// When SQLite itself ends a transaction after an error (a full disk, an I/O error, a trigger's
// RAISE(ROLLBACK)), the statements the page had already sent for that transaction would each run
// and commit on their own. So from then on every statement is refused with
// kTransactionAbortedError until a ROLLBACK arrives, which runs as usual and ends the refusal.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"

namespace kelvo {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// "error returned from database: (code: N) message", N the extended result code of the last call.
std::string sqlite_error_text(sqlite3* db);

// The cell of the current row: NULL -> null, INTEGER -> integer, REAL -> number (infinite -> null),
// TEXT -> text (invalid UTF-8 -> null), BLOB -> array of byte values.
Json decode_cell(sqlite3_stmt* statement, int column);

inline constexpr std::string_view kTransactionAbortedError =
    "the database rolled back the transaction after an earlier error; statements are refused "
    "until ROLLBACK";

class DatabaseConnection {
 public:
  // Creates the file in WAL mode when it is missing, then opens it without creation, confined to
  // that file (sql_confinement.h), with a busy timeout of 5000 ms and foreign keys on.
  static Result<DatabaseConnection> open(const std::filesystem::path& file);

  // [rows changed, last inserted row id]
  Result<Json> execute(std::string_view query, const nlohmann::json& values);
  // One object per row, members keyed by column name in column order.
  Result<Json> select(std::string_view query, const nlohmann::json& values);

  sqlite3* handle() const { return db_.get(); }

 private:
  explicit DatabaseConnection(SqliteDb db) : db_(std::move(db)) {}

  // Every statement of `query` in order, prepared once and kept.
  Result<std::vector<Statement>*> prepared(std::string_view query);

  // Runs all statements of `query` with `values` bound across their placeholders in order; calls
  // `on_row` for each row and `on_done` with the rows each statement changed.
  template <class OnRow, class OnDone>
  Result<void> run(std::string_view query, const nlohmann::json& values, OnRow on_row,
                   OnDone on_done);

  SqliteDb db_;
  bool transaction_aborted_ = false;
  std::map<std::string, std::vector<Statement>, std::less<>>
      statements_;  // after db_: closed first
};

}  // namespace kelvo
