// The few SQLite calls that host code making its own statements needs, each with the engine's
// error text (sqlite_error_text) as its failure. Stateless; the thread that uses the connection.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/database/database_connection.h"

namespace kelvo {

Result<void> exec_sql(sqlite3* db, const char* sql);
Result<Statement> prepare_statement(sqlite3* db, std::string_view sql);

// Binds a text that SQLite copies only as far as it must: the text must stay as it is until the
// statement is stepped.
void bind_text(sqlite3_stmt* statement, int index, std::string_view text);
void bind_optional_text(sqlite3_stmt* statement, int index, const std::optional<std::string>& text);

// Steps a statement that answers no rows, then resets it and clears its bindings for the next use.
Result<void> step_to_end(sqlite3* db, sqlite3_stmt* statement);

}  // namespace kelvo
