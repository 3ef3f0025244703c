/*
 * Fills a database through a plain connection: WAL mode, then the migrations in order, then all
 * notes in one INSERT. The connection closes on return, leaving the caller just the path.
 */
#include "support/kelvo_database.h"

#include "core/database/migrations.h"
#include "support/sqlite_file.h"

namespace kelvo::testing {

// A bracketed subquery to put after FROM; series(3) gives 1, 2, 3. The first row has no condition,
// so a count of 0 still gives 1.
std::string series(int count) {
  return "(WITH RECURSIVE s(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM s WHERE value < " +
         std::to_string(count) + ") SELECT value FROM s)";
}

std::filesystem::path kelvo_database(const std::filesystem::path& path, const std::string& prefix,
                                     int notes, int body_bytes) {
  SqliteFile db(path);
  db.exec("PRAGMA journal_mode = WAL");
  for (const Migration& migration : kelvo_migrations()) db.exec(migration.sql);
  // The prefix is spliced into a quoted literal, so it must hold no single quote; "p" with 2 notes
  // gives "p-1" and "p-2".
  db.exec(
      "INSERT INTO notes (id, title, body, sort_order, status, created_at, updated_at) "
      "SELECT '" +
      prefix + "-' || value, 't', zeroblob(" + std::to_string(body_bytes) +
      "), value, 'active', 'c', 'u' FROM " + series(notes));
  return path;
}

}  // namespace kelvo::testing
