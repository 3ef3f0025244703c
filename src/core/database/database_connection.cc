/*
 * Runs the page's SQL on one SQLite connection and turns values and cells between JSON and
 * SQLite's types. execute() and select() both go through run(), which fetches the compiled
 * statements from prepared(), binds the values, steps each statement to its end and reports rows
 * and change counts to two callbacks. The statement cache and the aborted-transaction flag last
 * from one request to the next, so run() has to leave both ready for the next call, whichever way
 * it returns.
 */
#include "core/database/database_connection.h"

#include <cctype>
#include <cmath>
#include <cstdint>

#include "core/base/path_text.h"
#include "core/base/utf8.h"
#include "core/database/sql_confinement.h"

namespace kelvo {

namespace {

int bind_text(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the default case of
  // bind_one() passes a temporary string.
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

int bind_one(sqlite3_stmt* statement, int index, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return sqlite3_bind_null(statement, index);
    case nlohmann::json::value_t::string:
      return bind_text(statement, index, value.get_ref<const std::string&>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      // A double holds whole numbers exactly up to 2^53, and a column with INTEGER affinity stores
      // 5.0 as the integer 5.
      return sqlite3_bind_double(statement, index, value.get<double>());
    default:
      return bind_text(statement, index, value.dump());
  }
}

// Binds values[first], values[first + 1], ... to the statement's placeholders in order and returns
// the index of the first value left over. Placeholders beyond the values stay NULL. Numbers are
// bound as REAL; true, false, arrays and objects as the text of their JSON form.
Result<std::size_t> bind_values(sqlite3_stmt* statement, const nlohmann::json& values,
                                std::size_t first) {
  const int placeholders = sqlite3_bind_parameter_count(statement);
  std::size_t next = first;
  // SQLite counts placeholders from 1 and the JSON array from 0. With three values for "INSERT ...
  // (?, ?); UPDATE ... = ?", the first statement takes values 0 and 1 and returns 2, where the
  // second one starts.
  for (int index = 1; index <= placeholders && next < values.size(); ++index, ++next) {
    if (bind_one(statement, index, values[next]) != SQLITE_OK) {
      return Error{sqlite_error_text(sqlite3_db_handle(statement))};
    }
  }
  return next;
}

// More distinct statements than the page ever sends; a bound on memory, not a tuning knob.
constexpr std::size_t kMaxCachedQueries = 256;

Result<SqliteDb> open_handle(const std::filesystem::path& file, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(utf8_from_path(file).c_str(), &raw, flags, nullptr);
  SqliteDb db(raw);  // owns the handle even when opening failed
  if (rc != SQLITE_OK) {
    // SQLite leaves the handle null when it cannot allocate one, so the text has to come from the
    // code alone.
    if (!db)
      return Error{"error returned from database: (code: " + std::to_string(rc) + ") " +
                   sqlite3_errstr(rc)};
    return Error{sqlite_error_text(db.get())};
  }
  sqlite3_extended_result_codes(db.get(), 1);
  return db;
}

Result<void> exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  return {};
}

// Whether `query` starts with the ROLLBACK keyword (any case, after white space).
bool is_rollback(std::string_view query) {
  constexpr std::string_view kKeyword = "ROLLBACK";
  const auto start = query.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || query.size() - start < kKeyword.size()) return false;
  for (std::size_t i = 0; i < kKeyword.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(query[start + i])) != kKeyword[i]) return false;
  }
  const std::size_t after = start + kKeyword.size();
  // The next character must end the word: "rollback;" counts, "ROLLBACKS" does not.
  return after == query.size() || !std::isalnum(static_cast<unsigned char>(query[after]));
}

// Puts a statement back into its unused state whatever happened, so a cached one can run again.
struct ResetOnExit {
  sqlite3_stmt* statement;
  ~ResetOnExit() {
    // Reset alone keeps the bound values. Without clearing them, a later run with fewer values
    // would see this run's values where NULL is expected.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

}  // namespace

Json decode_cell(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: {
      const double number = sqlite3_column_double(statement, column);
      return std::isfinite(number) ? Json(number) : Json(nullptr);
    }
    case SQLITE_TEXT: {
      // The text is fetched before its length, because the fetch may convert the cell and so
      // change the byte count. Using the length also keeps text after an embedded NUL.
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      std::string_view text(bytes,
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
      return is_valid_utf8(text) ? Json(std::string(text)) : Json(nullptr);
    }
    case SQLITE_BLOB: {
      // An empty blob gives a null pointer and size 0, so the loop never reads it and the answer
      // is [].
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      Json array = Json::array();
      for (int i = 0; i < size; ++i) array.push_back(bytes[i]);
      return array;
    }
    default:
      return nullptr;
  }
}

std::string sqlite_error_text(sqlite3* db) {
  // A broken UNIQUE constraint, for example, gives code 2067 rather than the primary code 19. The
  // handle reports its latest failure, so this must be called before another call on it.
  return "error returned from database: (code: " + std::to_string(sqlite3_extended_errcode(db)) +
         ") " + sqlite3_errmsg(db);
}

Result<DatabaseConnection> DatabaseConnection::open(const std::filesystem::path& file) {
  std::error_code ignored;
  if (!std::filesystem::exists(file, ignored)) {
    auto created = open_handle(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!created) return Error{created.error()};
    // WAL mode is recorded in the file, so setting it once at creation is enough. This first
    // handle is closed at the end of the block, before the confined one is opened.
    if (auto set =
            exec(created.value().get(), "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;");
        !set) {
      return Error{set.error()};
    }
  }
  auto db = open_handle(file, SQLITE_OPEN_READWRITE);
  if (!db) return Error{db.error()};
  if (auto confined = confine_connection(db.value().get()); !confined)
    return Error{confined.error()};
  if (sqlite3_busy_timeout(db.value().get(), 5000) != SQLITE_OK) {
    return Error{sqlite_error_text(db.value().get())};
  }
  // Foreign key enforcement belongs to the connection, not the file, so it is set on this handle
  // too.
  if (auto set = exec(db.value().get(), "PRAGMA foreign_keys = ON;"); !set)
    return Error{set.error()};
  return DatabaseConnection(std::move(db).value());
}

Result<std::vector<Statement>*> DatabaseConnection::prepared(std::string_view query) {
  if (auto found = statements_.find(query); found != statements_.end()) return &found->second;

  std::vector<Statement> statements;
  const char* rest = query.data();
  const char* end = query.data() + query.size();
  // Each pass compiles one statement and moves on to the text behind it. All are compiled before
  // any runs, so a syntax error in the last one means that none has run and nothing is cached.
  while (rest < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), rest, static_cast<int>(end - rest),
                                      SQLITE_PREPARE_PERSISTENT, &raw, &tail);
    Statement statement(raw);
    if (rc != SQLITE_OK) return Error{sqlite_error_text(db_.get())};
    if (statement) statements.push_back(std::move(statement));  // null for blanks and comments
    // Without progress the loop would never end.
    if (tail == nullptr || tail == rest) break;
    rest = tail;
  }
  // Clearing destroys the vectors that earlier calls returned, so a returned pointer must not be
  // kept beyond the current run().
  if (statements_.size() >= kMaxCachedQueries) statements_.clear();
  auto [entry, inserted] = statements_.emplace(std::string(query), std::move(statements));
  return &entry->second;
}

template <class OnRow, class OnDone>
Result<void> DatabaseConnection::run(std::string_view query, const nlohmann::json& values,
                                     OnRow on_row, OnDone on_done) {
  const bool rollback = is_rollback(query);
  if (transaction_aborted_) {
    if (!rollback) return Error{std::string(kTransactionAbortedError)};
    // Cleared before the ROLLBACK runs: SQLite has already ended the transaction and may answer
    // with an error, yet the refusal must end anyway.
    transaction_aborted_ = false;
  }
  auto statements = prepared(query);
  if (!statements) return Error{statements.error()};
  std::size_t next_value = 0;
  for (Statement& statement : *statements.value()) {
    ResetOnExit reset{statement.get()};
    auto bound = bind_values(statement.get(), values, next_value);
    if (!bound) return Error{bound.error()};
    next_value = bound.value();

    // The running total, unlike sqlite3_changes64, also counts rows changed by triggers and
    // foreign key actions; it serves only to tell whether this statement changed something.
    const sqlite3_int64 changes_before = sqlite3_total_changes64(db_.get());
    // Autocommit is off exactly while a transaction begun with BEGIN or a savepoint is open.
    const bool in_transaction = sqlite3_get_autocommit(db_.get()) == 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) on_row(statement.get());
    if (rc != SQLITE_DONE) {
      // A transaction that was open before the step and is gone after the error was ended by
      // SQLite. An ordinary constraint failure leaves it open, so the page may carry on.
      if (in_transaction && !rollback && sqlite3_get_autocommit(db_.get()) != 0)
        transaction_aborted_ = true;
      return Error{sqlite_error_text(db_.get())};
    }
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE, so a statement that
    // changed nothing (a SELECT, a CREATE) would report an older statement's count.
    const bool changed = sqlite3_total_changes64(db_.get()) != changes_before;
    on_done(changed ? sqlite3_changes64(db_.get()) : 0);
  }
  return {};
}

Result<Json> DatabaseConnection::execute(std::string_view query, const nlohmann::json& values) {
  sqlite3_int64 rows_affected = 0;
  // The counts of all statements are added: an INSERT of 2 rows and an UPDATE of 3 give 5.
  auto ran = run(
      query, values, [](sqlite3_stmt*) {},
      [&](sqlite3_int64 changes) { rows_affected += changes; });
  if (!ran) return Error{ran.error()};
  // The row id is the connection's latest, so after an UPDATE it is still that of an earlier
  // INSERT, or 0 if there was none.
  return Json::array({rows_affected, sqlite3_last_insert_rowid(db_.get())});
}

Result<Json> DatabaseConnection::select(std::string_view query, const nlohmann::json& values) {
  // Rows of all statements in the query land in this one array; if a later statement fails, only
  // the error is answered.
  Json rows = Json::array();
  auto ran = run(
      query, values,
      [&](sqlite3_stmt* statement) {
        Json row = Json::object();
        const int columns = sqlite3_column_count(statement);
        // A repeated column name keeps the first position and takes the later value.
        for (int c = 0; c < columns; ++c)
          row[sqlite3_column_name(statement, c)] = decode_cell(statement, c);
        rows.push_back(std::move(row));
      },
      [](sqlite3_int64) {});
  if (!ran) return Error{ran.error()};
  return rows;
}

}  // namespace kelvo
