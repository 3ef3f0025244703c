// Owning handles of SQLite's C API and the engine's error text as the bridge reports it.
// A handle belongs to one connection; use it from one thread at a time.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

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

}  // namespace kelvo
