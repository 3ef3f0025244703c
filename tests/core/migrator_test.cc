// Opening "sqlite:kelvo.db" at start-up: creation, migration, bookkeeping, and the four migration
// errors, through the bridge's preload on a real file in a temporary home.
#include "core/database/migrator.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/channel/sql_bridge.h"
#include "core/system/sha384.h"
#include "support/bridge_statements.h"
#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

using testing::SqliteFile;
using testing::TempHome;

// The tests that touch a database work on a real file inside a TempHome, which must exist before
// start() because app_data_dir has to lead into it. They may first prepare that file through
// SqliteFile, then run a start, then open the file again to see what is on disk. start() gives a
// bridge the one database with its migrations and preloads it. The bridge is a local, so it is
// gone when the result is returned and the later checks read what the start left in the file. Only
// the foreign key test keeps a bridge of its own.
Result<void> start(const std::vector<Migration>& migrations = kelvo_migrations()) {
  SqlBridge bridge({{"sqlite:kelvo.db", migrations}}, testing::app_data_dir);
  return bridge.preload({"sqlite:kelvo.db"});
}

// Writes the high half of each byte first, in capitals and with leading zeros, so 0x0A becomes
// "0A" and a 48-byte digest becomes 96 characters. That is the form SQLite's hex() returns, so
// both can be compared as text, and it also fits inside an x'...' literal.
std::string hex(const Sha384Digest& digest) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (auto byte : digest) out += {digits[byte >> 4], digits[byte & 15]};
  return out;
}

TEST(MigrationTexts, AreStoredByteForByte) {
  const auto migrations = kelvo_migrations();
  ASSERT_EQ(migrations.size(), 2u);
  EXPECT_EQ(migrations[0].version, 1);
  EXPECT_EQ(migrations[0].description, "create notes table");
  // The length pins the text because the recorded checksum is taken from these bytes. If one of
  // them changed, a file that had recorded the old text would stop at start-up with the "has been
  // modified" error.
  EXPECT_EQ(migrations[0].sql.size(), 648u);
  EXPECT_EQ(migrations[1].version, 2);
  EXPECT_EQ(migrations[1].description, "create sync tombstones table");
  EXPECT_EQ(migrations[1].sql.size(), 203u);
  for (const auto& m : migrations) {
    // Converted line endings would alter the checksum while the SQL still looked the same.
    EXPECT_EQ(m.sql.find('\r'), std::string::npos);
    EXPECT_EQ(m.sql.back(), '\n');
  }
}

TEST(Opening, FirstStartCreatesFolderFileSchemaAndBookkeeping) {
  TempHome home;
  // Shows that the folder found later was made by the start and not by TempHome.
  ASSERT_FALSE(std::filesystem::exists(home.app_dir()));
  ASSERT_TRUE(start().ok());

  SqliteFile db(home.database());
  // WAL mode is stored in the database file, so this separate connection can see it after the
  // bridge has closed.
  EXPECT_EQ(db.scalar("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(db.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            (std::vector<std::string>{"_kelvo_migrations", "notes", "sync_tombstones"}));
  // The prefix leaves out the indexes SQLite makes by itself for keys, whose names begin with
  // sqlite_autoindex.
  EXPECT_EQ(db.column("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' "
                      "ORDER BY name"),
            (std::vector<std::string>{"idx_notes_archived_at", "idx_notes_parent_order",
                                      "idx_notes_status", "idx_sync_tombstones_deleted_at"}));
  EXPECT_EQ(db.column("SELECT name FROM pragma_table_info('_kelvo_migrations') ORDER BY cid"),
            (std::vector<std::string>{"version", "description", "installed_on", "success",
                                      "checksum", "execution_time"}));
  // Each row is joined into one string so that a single comparison covers it. length() of a blob
  // counts bytes, and 384 bits are 48 bytes. The execution time differs from run to run, so only
  // its sign is tested, which gives the final 1.
  EXPECT_EQ(db.column("SELECT version || '|' || description || '|' || success || '|' || "
                      "length(checksum) || '|' || (execution_time >= 0) FROM _kelvo_migrations "
                      "ORDER BY version"),
            (std::vector<std::string>{"1|create notes table|1|48|1",
                                      "2|create sync tombstones table|1|48|1"}));
  const auto migrations = kelvo_migrations();
  EXPECT_EQ(
      db.column("SELECT hex(checksum) FROM _kelvo_migrations ORDER BY version"),
      (std::vector<std::string>{hex(sha384(migrations[0].sql)), hex(sha384(migrations[1].sql))}));
  // The time itself cannot be predicted, so GLOB checks its shape, digit by digit, and the count
  // of 2 says that both rows have it.
  EXPECT_EQ(
      db.scalar("SELECT count(*) FROM _kelvo_migrations WHERE installed_on GLOB "
                "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'"),
      "2");
}

TEST(Opening, SecondStartRunsNoMigration) {
  TempHome home;
  ASSERT_TRUE(start().ok());
  // A row written again would tend to differ in its time or duration, and an added row would
  // lengthen the list.
  const std::string query =
      "SELECT version || installed_on || hex(checksum) || execution_time FROM _kelvo_migrations";
  // The temporary SqliteFile lives only until the end of this statement, so it is not open during
  // the second start.
  const auto before = SqliteFile(home.database()).column(query);
  ASSERT_TRUE(start().ok());
  EXPECT_EQ(SqliteFile(home.database()).column(query), before);
}

TEST(Opening, TablesWithoutBookkeepingKeepTheirDataAndGetRecorded) {
  TempHome home;
  {
    // The inner block closes this connection before the start opens the same file.
    SqliteFile db(home.database());
    // Both schemas are created without the bookkeeping table, so the start finds no record of them
    // and has to run both migrations over tables that already exist and hold rows.
    db.exec(kelvo_migrations()[0].sql + kelvo_migrations()[1].sql);
    db.exec(
        "INSERT INTO notes (id, title, sort_order, status, created_at, updated_at) "
        "VALUES ('p', 'Projekt', 1, 'active', 'c', 'u');"
        "INSERT INTO sync_tombstones VALUES ('gone', 'd');");
  }
  ASSERT_TRUE(start().ok());
  SqliteFile db(home.database());
  EXPECT_EQ(db.scalar("SELECT title FROM notes"), "Projekt");
  EXPECT_EQ(db.scalar("SELECT note_id FROM sync_tombstones"), "gone");
  EXPECT_EQ(db.scalar("SELECT count(*) FROM _kelvo_migrations WHERE success = 1"), "2");
}

TEST(Opening, ConnectionEnforcesForeignKeysAndChecks) {
  TempHome home;
  // SQLite switches foreign key enforcement on per connection, so the statements must go through
  // the bridge itself. A separate SqliteFile would say nothing about the bridge's connection.
  SqlBridge bridge({{"sqlite:kelvo.db", kelvo_migrations()}}, testing::app_data_dir);
  ASSERT_TRUE(bridge.preload({"sqlite:kelvo.db"}).ok());
  const nlohmann::json none = nlohmann::json::array();
  const auto execute = [&](const std::string& query, const nlohmann::json& values) {
    return testing::sql_execute(bridge, "sqlite:kelvo.db", query, values);
  };
  const auto select = [&](const std::string& query, const nlohmann::json& values) {
    return testing::sql_select(bridge, "sqlite:kelvo.db", query, values);
  };
  const std::string insert =
      "INSERT INTO notes (id, parent_id, title, sort_order, status, created_at, updated_at) "
      "VALUES (?, ?, 't', 1, ?, 'c', 'u')";
  ASSERT_TRUE(execute(insert, {"p", nullptr, "active"}).ok());
  ASSERT_TRUE(execute(insert, {"d", "p", "completed"}).ok());

  // SQLite's extended codes put the detail above the low byte: 19 is a constraint failure, 19 + 1
  // * 256 = 275 is a CHECK, and 19 + 3 * 256 = 787 below is a foreign key.
  EXPECT_EQ(execute(insert, {"x", "p", "deleted"}).error(),
            "error returned from database: (code: 275) CHECK constraint failed: status IN "
            "('active', 'completed', 'archived')");
  EXPECT_EQ(execute(insert, {"y", "nobody", "active"}).error(),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");

  // Only the parent is named, yet the count falls to 0, so its child "d" has to go with it. The
  // two refused inserts must not have left rows either.
  ASSERT_TRUE(execute("DELETE FROM notes WHERE id = 'p'", none).ok());
  EXPECT_EQ(select("SELECT count(*) AS n FROM notes", none).value(), Json::parse(R"([{"n":0}])"));
}

// A prepared file on which start-up must stop, and the error it must stop with.
struct BrokenFile {
  // GoogleTest finds this function by the type of its argument and prints the case name instead of
  // the raw bytes of the struct.
  friend void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<void(SqliteFile&)> prepare;
  std::string error;
  std::vector<std::string> tables_after;  // what the failed start left behind
};

class StartupMigrationFailure : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(StartupMigrationFailure, StopsWithItsError) {
  TempHome home;
  {
    SqliteFile db(home.database());
    GetParam().prepare(db);
  }
  auto started = start();
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), GetParam().error);
  EXPECT_EQ(SqliteFile(home.database())
                .column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
            GetParam().tables_after);
}

// Leaves the file as if migration 1 had been applied earlier and migration 2 were still pending.
// Three cases below start from this state and spoil one thing each. The missing sync_tombstones in
// their expected tables shows that the pending migration did not run before the error.
void applied(SqliteFile& db) {
  db.exec(kelvo_migrations()[0].sql);
  db.exec(
      "CREATE TABLE _kelvo_migrations (version BIGINT PRIMARY KEY, description TEXT NOT NULL, "
      "installed_on TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, "
      "checksum BLOB NOT NULL, execution_time BIGINT NOT NULL);");
  // The digest has to be the true one, or the cases that expect another error could stop at the
  // checksum instead.
  const Sha384Digest digest = sha384(kelvo_migrations()[0].sql);
  db.exec(
      "INSERT INTO _kelvo_migrations (version, description, success, checksum, execution_time) "
      "VALUES (1, 'create notes table', 1, x'" +
      hex(digest) + "', 5)");
}

INSTANTIATE_TEST_SUITE_P(
    , StartupMigrationFailure,
    ::testing::Values(
        BrokenFile{"modified",
                   [](SqliteFile& db) {
                     applied(db);
                     // The blob keeps the right length of 48 bytes, so only its content disagrees.
                     db.exec("UPDATE _kelvo_migrations SET checksum = zeroblob(48)");
                   },
                   "migration 1 was previously applied but has been modified",
                   {"_kelvo_migrations", "notes"}},
        BrokenFile{"missing",
                   [](SqliteFile& db) {
                     applied(db);
                     // Version 3 is outside the two known migrations, while the row for version 1
                     // stays valid.
                     db.exec(
                         "INSERT INTO _kelvo_migrations (version, description, success, "
                         "checksum, execution_time) VALUES (3, 'later', 1, x'00', 1)");
                   },
                   "migration 3 was previously applied but is missing in the resolved migrations",
                   {"_kelvo_migrations", "notes"}},
        BrokenFile{"partially_applied",
                   [](SqliteFile& db) {
                     applied(db);
                     db.exec("UPDATE _kelvo_migrations SET success = 0");
                   },
                   "migration 1 is partially applied; fix and remove row from "
                   "`_kelvo_migrations` table",
                   {"_kelvo_migrations", "notes"}},
        BrokenFile{"failing_sql",
                   [](SqliteFile& db) { db.exec("CREATE TABLE notes (id TEXT)"); },
                   "while executing migration 1: error returned from database: (code: 1) no "
                   "such column: parent_id",
                   {"_kelvo_migrations", "notes"}}),
    testing::ByName());

TEST(Opening, FailedMigrationLeavesNoRowAndNoPartOfItsChanges) {
  TempHome home;
  // The table lacks parent_id. The error expected for this same file in the failing_sql case names
  // that column and not an existing table, so the migration gets past creating "notes" and fails
  // further on.
  SqliteFile(home.database()).exec("CREATE TABLE notes (id TEXT)");
  ASSERT_FALSE(start().ok());
  SqliteFile db(home.database());
  // The count can only be read if the bookkeeping table exists, so that table outlives the failure
  // while the row of the failed migration does not.
  EXPECT_EQ(db.scalar("SELECT count(*) FROM _kelvo_migrations"), "0");
  EXPECT_EQ(
      db.scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"),
      "0");
}

TEST(Opening, FolderThatCannotBeCreatedFails) {
  TempHome home;
  // A plain file takes a name that the folder's path needs, so creating the folder must fail.
  testing::write_file(home.root() / "data", "a file where the folder should be");
  auto started = start();
  ASSERT_FALSE(started.ok());
  // The number and wording of a system error differ between platforms, so only the fixed part is
  // looked for.
  EXPECT_NE(started.error().find("(os error "), std::string::npos) << started.error();
}

}  // namespace
}  // namespace kelvo
