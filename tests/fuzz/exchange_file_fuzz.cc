// The host's merge of an exchange file: any bytes as the chosen file must give a summary or one
// error text, never a crash, a hang or a sanitizer report. A failed merge leaves the scratch
// database exactly as it was; a merged one keeps every foreign key.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/database/database_connection.h"
#include "core/database/migrations.h"
#include "core/transfer/exchange_merge.h"
#include "fuzz/scratch_folder.h"

namespace {

// Every row of both tables as one text.
std::string everything(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT coalesce((SELECT group_concat(quote(id) || quote(parent_id) || "
                     "quote(title) || quote(body) || quote(sort_order) || quote(updated_at), ',') "
                     "FROM (SELECT * FROM notes ORDER BY id)), '') || '|' || "
                     "coalesce((SELECT group_concat(note_id || deleted_at, ',') FROM (SELECT * "
                     "FROM sync_tombstones ORDER BY note_id)), '')",
                     -1, &raw, nullptr);
  kelvo::Statement statement(raw);
  if (sqlite3_step(statement.get()) != SQLITE_ROW) std::abort();
  return reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
}

bool keys_hold(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA foreign_key_check", -1, &raw, nullptr);
  kelvo::Statement statement(raw);
  return sqlite3_step(statement.get()) == SQLITE_DONE;
}

// A Kelvo database made by the real migrations, then opened as the bridge opens it.
kelvo::DatabaseConnection& scratch_database() {
  static kelvo::DatabaseConnection connection = [] {
    const auto file = kelvo::fuzz::scratch_folder() / "kelvo.db";
    {
      sqlite3* raw = nullptr;
      if (sqlite3_open(file.c_str(), &raw) != SQLITE_OK) std::abort();
      kelvo::SqliteDb made(raw);
      for (const kelvo::Migration& migration : kelvo::kelvo_migrations()) {
        if (sqlite3_exec(made.get(), migration.sql.c_str(), nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
          std::abort();
        }
      }
    }
    auto opened = kelvo::DatabaseConnection::open(file);
    if (!opened) std::abort();
    return std::move(opened).value();
  }();
  return connection;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static kelvo::MergeProgress progress;
  static const auto now =
      std::chrono::sys_days(std::chrono::year(2026) / 3 / 2) + std::chrono::hours(10);
  sqlite3* db = scratch_database().handle();
  const auto source = kelvo::fuzz::scratch_folder() / "plik.kelvo";
  std::ofstream(source, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const std::string before = everything(db);
  const auto merged = kelvo::merge_exchange_file(db, source, progress, now);
  if (!merged) {
    if (merged.error().empty() || everything(db) != before) std::abort();
    return 0;
  }
  if (!keys_hold(db)) std::abort();
  // The notes merged so far stay few, so that each input runs as fast as the first.
  sqlite3_exec(db, "DELETE FROM notes WHERE (SELECT count(*) FROM notes) > 200", nullptr, nullptr,
               nullptr);
  return 0;
}
