/*
 * Compares the migration list with the rows of the bookkeeping table and runs the migrations that
 * have no row, in ascending version. Two checks of the whole record can stop the run before any
 * migration starts; after them a loop either verifies a recorded digest or applies the migration.
 * Each migration has its own transaction, holding both its SQL and its row, so the two appear
 * together or not at all, and migrations committed earlier in a run survive a later failure.
 */
#include "core/database/migrator.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/database/database_connection.h"
#include "core/system/sha384.h"

namespace kelvo {

namespace {

const std::string kTable = kMigrationTable;

// sqlite3_exec runs every statement in the text, which a migration needs: version 1 alone creates
// a table and three indexes. prepare() would compile just the first.
Result<void> exec(sqlite3* db, const std::string& sql) {
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  return {};
}

Result<Statement> prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
  Statement statement(raw);
  if (rc != SQLITE_OK) return Error{sqlite_error_text(db)};
  return statement;
}

Result<void> step_to_end(sqlite3* db, sqlite3_stmt* statement) {
  if (sqlite3_step(statement) != SQLITE_DONE) return Error{sqlite_error_text(db)};
  return {};
}

// version -> recorded checksum, in ascending version.
Result<std::map<std::int64_t, std::string>> applied_migrations(sqlite3* db) {
  auto select = prepare(db, "SELECT version, checksum FROM " + kTable + " ORDER BY version");
  if (!select) return Error{select.error()};
  sqlite3_stmt* statement = select.value().get();
  std::map<std::int64_t, std::string> applied;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    // The bytes belong to SQLite and last until the next step, hence the copy. A zero-length blob
    // comes back as a null pointer and is kept as an empty string, which later fails the size
    // comparison and counts as modified.
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 1));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 1));
    applied[static_cast<std::int64_t>(sqlite3_column_int64(statement, 0))] =
        bytes ? std::string(bytes, size) : std::string();
  }
  if (rc != SQLITE_DONE) return Error{sqlite_error_text(db)};
  return applied;
}

// The outer Result carries a failed query, the inner optional the absence of such a row.
// run_and_record writes success as TRUE from the start, so its own rows are not found here.
Result<std::optional<std::int64_t>> first_partial_migration(sqlite3* db) {
  auto select = prepare(
      db, "SELECT version FROM " + kTable + " WHERE success = false ORDER BY version LIMIT 1");
  if (!select) return Error{select.error()};
  const int rc = sqlite3_step(select.value().get());
  if (rc == SQLITE_ROW) {
    return std::optional<std::int64_t>(sqlite3_column_int64(select.value().get(), 0));
  }
  if (rc != SQLITE_DONE) return Error{sqlite_error_text(db)};
  return std::optional<std::int64_t>();
}

// Steps 3 to 5 of one migration inside the caller's transaction.
Result<void> run_and_record(sqlite3* db, const Migration& migration, const Sha384Digest& checksum) {
  if (auto ran = exec(db, migration.sql); !ran) return ran;
  auto insert = prepare(db, "INSERT INTO " + kTable +
                                " (version, description, success, checksum, execution_time) "
                                "VALUES (?1, ?2, TRUE, ?3, -1)");
  if (!insert) return Error{insert.error()};
  sqlite3_stmt* statement = insert.value().get();
  sqlite3_bind_int64(statement, 1, migration.version);
  sqlite3_bind_text64(statement, 2, migration.description.data(), migration.description.size(),
                      SQLITE_TRANSIENT, SQLITE_UTF8);
  sqlite3_bind_blob64(statement, 3, checksum.data(), checksum.size(), SQLITE_TRANSIENT);
  if (auto done = step_to_end(db, statement); !done) return done;
  return exec(db, "COMMIT");
}

Result<void> apply(sqlite3* db, const Migration& migration, const Sha384Digest& checksum) {
  if (auto began = exec(db, "BEGIN"); !began) return began;
  const auto started = std::chrono::steady_clock::now();
  if (auto applied = run_and_record(db, migration, checksum); !applied) {
    // Some errors, such as a full disk, can make SQLite roll back by itself, and a second ROLLBACK
    // would fail; autocommit being off shows that the transaction is still open. The error text
    // was taken before, so this call can't replace it.
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return applied;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count();
  // The migration is already committed here. If this update fails, the error is reported, yet the
  // next run finds the row and skips the migration, with execution_time still at -1. The time
  // covers the SQL, the insert and the commit in nanoseconds: 2 ms is stored as 2000000.
  auto update = prepare(db, "UPDATE " + kTable + " SET execution_time = ?1 WHERE version = ?2");
  if (!update) return Error{update.error()};
  sqlite3_bind_int64(update.value().get(), 1, static_cast<sqlite3_int64>(elapsed));
  sqlite3_bind_int64(update.value().get(), 2, migration.version);
  return step_to_end(db, update.value().get());
}

}  // namespace

Result<void> apply_migrations(sqlite3* db, std::span<const Migration> migrations) {
  if (auto created = exec(db, "CREATE TABLE IF NOT EXISTS " + kTable +
                                  " (\n"
                                  "    version BIGINT PRIMARY KEY,\n"
                                  "    description TEXT NOT NULL,\n"
                                  "    installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,\n"
                                  "    success BOOLEAN NOT NULL,\n"
                                  "    checksum BLOB NOT NULL,\n"
                                  "    execution_time BIGINT NOT NULL\n"
                                  ");");
      !created) {
    return created;
  }

  auto partial = first_partial_migration(db);
  if (!partial) return Error{partial.error()};
  if (partial.value()) {
    return Error{"migration " + std::to_string(*partial.value()) +
                 " is partially applied; fix and remove row from `" + kTable + "` table"};
  }

  auto applied = applied_migrations(db);
  if (!applied) return Error{applied.error()};
  // A record that goes beyond the list stops here: with versions 1 to 3 recorded and only 1 and 2
  // listed, the run fails at 3 before any migration's SQL.
  for (const auto& [version, checksum] : applied.value()) {
    const bool listed = std::any_of(migrations.begin(), migrations.end(),
                                    [v = version](const Migration& m) { return m.version == v; });
    if (!listed) {
      return Error{"migration " + std::to_string(version) +
                   " was previously applied but is missing in the resolved migrations"};
    }
  }

  std::vector<const Migration*> ordered;
  for (const Migration& migration : migrations) ordered.push_back(&migration);
  std::sort(ordered.begin(), ordered.end(),
            [](const Migration* a, const Migration* b) { return a->version < b->version; });

  for (const Migration* migration : ordered) {
    const Sha384Digest checksum = sha384(migration->sql);
    // `applied` is not updated inside the loop, so versions in the list must differ: a second
    // entry with a newly applied version would run its SQL and then fail on the table's primary
    // key.
    if (auto recorded = applied.value().find(migration->version);
        recorded != applied.value().end()) {
      // The size comes first, so that memcmp never reads past a shorter stored blob.
      if (recorded->second.size() != checksum.size() ||
          std::memcmp(recorded->second.data(), checksum.data(), checksum.size()) != 0) {
        return Error{"migration " + std::to_string(migration->version) +
                     " was previously applied but has been modified"};
      }
      continue;
    }
    if (auto done = apply(db, *migration, checksum); !done) {
      return Error{"while executing migration " + std::to_string(migration->version) + ": " +
                   done.error()};
    }
  }
  return {};
}

}  // namespace kelvo
