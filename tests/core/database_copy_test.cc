// export_database, import_database and open_import_source on real SQLite files in a temporary
// home: every failure row, the backup beside the database, the same-second backup names, copies
// that hold what another connection still keeps in the write-ahead log, and bad sources and
// destinations (damaged files, pipes, a locked database, a full or read-only disk), each leaving
// the database and every backup as they were. Copies and backups are lone rollback-journal files,
// a lone source is imported (from a read-only folder too) without anything written beside it, and
// what copies cut short left is cleared at start and before each copy.
#include "core/transfer/database_copy.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/system/file_descriptor_posix.h"
#include "support/held_child_posix.h"
#endif

#include <algorithm>
#include <functional>
#include <map>

#include "core/base/path_text.h"
#include "core/database/migrations.h"
#include "core/system/staged_file.h"
#include "core/transfer/import_source.h"
#include "support/kelvo_database.h"
#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/system_errors.h"
#include "support/temp_home.h"
#include "support/testhost_process.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::kelvo_database;
using testing::read_file;
using testing::series;
using testing::SqliteFile;
using testing::system_error_text;
using testing::SystemFailure;
using testing::TempHome;
using testing::write_file;

// The length is given because the constructor would otherwise stop at the NUL, which is the last
// of the 16 bytes that open a SQLite file. The fifteen_bytes case drops just that byte.
const std::string kHeader("SQLite format 3\0", 16);
constexpr char kNotKelvo[] = "Wybrany plik SQLite nie wygląda jak baza danych Kelvo.";
constexpr char kDamaged[] = "Wybrany plik bazy danych jest uszkodzony.";

// Ordered by number and not by id, since as text "n-10" would come before "n-2".
std::vector<std::string> note_ids(const fs::path& path) {
  return SqliteFile(path).column("SELECT id FROM notes ORDER BY sort_order");
}

// SQLite answers "ok" when it finds no damage and a description of the damage otherwise, so
// callers compare with "ok".
std::string integrity(const fs::path& path) {
  return SqliteFile(path).scalar("PRAGMA integrity_check");
}

// File names in `folder`, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(utf8_from_path(entry.path().filename()));
  // directory_iterator gives no fixed order; without the sort, comparing whole lists would depend
  // on the file system.
  std::sort(names.begin(), names.end());
  return names;
}

// Everything the data folder holds, by name, with each database's note ids; the fingerprint of
// "the database and every backup are unchanged".
std::map<std::string, std::vector<std::string>> data_folder_state(const TempHome& home) {
  std::map<std::string, std::vector<std::string>> state;
  // Done in two passes because reading a database can itself create or remove -wal and -shm files
  // beside it. The second pass lists the names as they stand afterwards; try_emplace keeps the ids
  // already read and gives other files an empty list.
  for (const auto& name : names_in(home.app_dir())) {
    if (name.ends_with(".db")) state[name] = note_ids(home.app_dir() / name);
  }
  for (const auto& name : names_in(home.app_dir())) state.try_emplace(name);
  return state;
}

// A real SQLite file whose schema has every column, named in capitals to show case is ignored.
fs::path kelvo_file_in_capitals(const TempHome& home, const char* name) {
  const auto path = home.root() / name;
  SqliteFile(path).exec(
      "CREATE TABLE NOTES (ID TEXT, PARENT_ID TEXT, TITLE TEXT, BODY TEXT, SORT_ORDER INTEGER, "
      "STATUS TEXT, CREATED_AT TEXT, UPDATED_AT TEXT, COMPLETED_AT TEXT, ARCHIVED_AT TEXT); "
      "INSERT INTO NOTES (ID, SORT_ORDER) VALUES ('" +
      std::string(name) + "', 1)");
  return path;
}

// The name is fixed, so a second call in the same home replaces the first file.
fs::path file_with(const TempHome& home, const std::string& bytes) {
  write_file(home.root() / "source.db", bytes);
  return home.root() / "source.db";
}

// A Kelvo database with its last `cut` bytes gone, or with noise over the pages after the first
// (the schema in page 1 keeps the markers).
fs::path damaged_kelvo_database(const TempHome& home, bool truncate) {
  const auto path = kelvo_database(home.root() / "damaged.db", "d", 300);
  // Leaving write-ahead-log mode puts the whole content into this one file, so the damage below
  // cannot be made good from a log.
  SqliteFile(path).exec("PRAGMA journal_mode = DELETE");
  std::string bytes = read_file(path);
  if (truncate) {
    // Keeps the first half: the header and the first page stay, while pages that the database
    // still counts on are gone.
    bytes.resize(bytes.size() / 2);
  } else {
    // Starts 100 bytes into the second page of 4096 bytes and changes one byte in 97: offsets
    // 4196, 4293, 4390 and so on. The first page is left alone.
    for (std::size_t i = 4096 + 100; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(i);
  }
  write_file(path, bytes);
  return path;
}

// A connection that closes without folding its log into the file, as a killed process would.
SqliteDb connection_leaving_its_log(const fs::path& path) {
  sqlite3* raw = nullptr;
  sqlite3_open(utf8_from_path(path).c_str(), &raw);
  SqliteDb db(raw);
  // Without this setting SQLite folds the log into the file and deletes it when the last
  // connection closes.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Turning the automatic checkpoint off keeps the log from being folded in while rows are still
  // being written, which SQLite otherwise does once the log has grown enough.
  sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr,
               nullptr);
  return db;
}

// A database in write-ahead-log mode whose rows, schema included, are all still in the log
// beside it.
fs::path wal_only_database(const TempHome& home) {
  const auto path = home.root() / "with-log.db";
  // Closes when this function returns; its settings then leave with-log.db-wal in place with the
  // rows in it.
  SqliteDb writer = connection_leaving_its_log(path);
  for (const Migration& migration : kelvo_migrations()) {
    sqlite3_exec(writer.get(), migration.sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(writer.get(),
               ("INSERT INTO notes (id, title, sort_order, status, created_at, updated_at) "
                "SELECT 'wal-' || value, 't', value, 'active', 'c', 'u' FROM " +
                series(25))
                   .c_str(),
               nullptr, nullptr, nullptr);
  return path;
}

struct SourceCase {
  friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // A function and not a path, because the rows are built when the tests are registered, before a
  // test has its own home to put the file in.
  std::function<fs::path(const TempHome&)> make;
  std::string error;  // empty: importable
};

class ImportSource : public ::testing::TestWithParam<SourceCase> {};

// The check's answer, and for a refused source the import's: the same text, with the database and
// its backups as they were.
TEST_P(ImportSource, IsCheckedBeforeAnythingIsReplaced) {
  TempHome home;
  const auto source = GetParam().make(home);
  {
    auto opened = open_import_source(source);  // let go before the import opens it again
    EXPECT_EQ(opened.ok() ? std::string() : opened.error(), GetParam().error);
  }
  if (GetParam().error.empty()) return;

  kelvo_database(home.database(), "current", 5);
  write_file(home.app_dir() / "kelvo.backup-1.db", read_file(home.database()));
  const auto before = data_folder_state(home);
  auto imported = import_database(testing::kelvo_app(), source);
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(imported.error(), GetParam().error);
  EXPECT_EQ(data_folder_state(home), before);
  EXPECT_EQ(integrity(home.database()), "ok");
}

// The named pipe is a POSIX case: Windows has no named pipes among its files.
std::vector<SourceCase> source_cases() {
  return {
      SourceCase{"missing", [](const TempHome& h) { return h.root() / "none.db"; },
                 "Wybrany plik nie istnieje."},
      SourceCase{
          "folder",
          [](const TempHome& h) {
            fs::create_directories(h.root() / "folder.db");
            return h.root() / "folder.db";
          },
          "Nie udało się odczytać pliku: " + system_error_text(SystemFailure::file_is_a_folder)},
#ifndef _WIN32
      // Opening a pipe for reading waits for a writer: refused before it is opened.
      SourceCase{"named_pipe",
                 [](const TempHome& h) {
                   const auto path = h.root() / "pipe.db";
                   EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
                   return path;
                 },
                 "Wybrany plik nie jest zwykłym plikiem."},
#endif
      SourceCase{"empty", [](const TempHome& h) { return file_with(h, ""); },
                 "Wybrany plik nie wygląda jak baza SQLite Kelvo."},
      SourceCase{"fifteen_bytes",
                 [](const TempHome& h) { return file_with(h, kHeader.substr(0, 15)); },
                 "Wybrany plik nie wygląda jak baza SQLite Kelvo."},
      SourceCase{"header_only", [](const TempHome& h) { return file_with(h, kHeader); }, kNotKelvo},
      SourceCase{"other_application",
                 [](const TempHome& h) {
                   // A real SQLite file with four of the five markers: archived_at is missing, so
                   // it is refused as not Kelvo's and not as damaged.
                   SqliteFile(h.root() / "other.db")
                       .exec(
                           "CREATE TABLE notes (id TEXT, parent_id TEXT, sort_order INT, "
                           "completed_at TEXT)");
                   return h.root() / "other.db";
                 },
                 kNotKelvo},
      // The five markers, but `notes` lacks columns the program reads.
      SourceCase{"markers_without_the_columns",
                 [](const TempHome& h) {
                   // All the marker words occur in this schema, so a search for them is not enough
                   // to refuse it; title, body, status, created_at and updated_at are missing.
                   SqliteFile(h.root() / "partial.db")
                       .exec(
                           "CREATE TABLE notes (id TEXT, parent_id TEXT, sort_order INT, "
                           "completed_at TEXT, archived_at TEXT)");
                   return h.root() / "partial.db";
                 },
                 kNotKelvo},
      SourceCase{"markers_without_a_database",
                 [](const TempHome& h) {
                   // The header and the marker words are there but no database follows, so the
                   // expected answer is "damaged" and not "not Kelvo". The 0xFF byte never occurs
                   // in valid UTF-8, so the check has to cope with raw bytes.
                   return file_with(h, kHeader +
                                           "\xFF notes parent_id sort_order completed_at "
                                           "archived_at");
                 },
                 kDamaged},
      SourceCase{"truncated", [](const TempHome& h) { return damaged_kelvo_database(h, true); },
                 kDamaged},
      SourceCase{"noise_in_its_pages",
                 [](const TempHome& h) { return damaged_kelvo_database(h, false); }, kDamaged},
      SourceCase{"markers_in_capitals",
                 [](const TempHome& h) { return kelvo_file_in_capitals(h, "caps.db"); }, ""},
      SourceCase{"kelvo_database",
                 [](const TempHome& h) { return kelvo_database(h.root() / "k.db", "k", 3); }, ""},
      SourceCase{"schema_only_in_its_log", [](const TempHome& h) { return wal_only_database(h); },
                 ""}};
}

INSTANTIATE_TEST_SUITE_P(, ImportSource, ::testing::ValuesIn(source_cases()), testing::ByName());

TEST(ExportDatabase, WritesACopyReplacingTheDestination) {
  TempHome home;
  kelvo_database(home.database(), "n", 40);
  const auto destination = home.root() / "new" / "folder" / "kopia.db";
  // The old content is not a SQLite file, so the export cannot pass by writing into it as a
  // database; it has to replace it.
  write_file(destination, "an older copy that must disappear");
  ASSERT_TRUE(export_database(testing::kelvo_app(), destination).ok());
  EXPECT_EQ(note_ids(destination), note_ids(home.database()));
  EXPECT_EQ(integrity(destination), "ok");
  // Nothing but the copy may remain in the folder: a temporary file or a side log would show up
  // here.
  EXPECT_EQ(names_in(destination.parent_path()), std::vector<std::string>{"kopia.db"});
}

// Another process (a second window) keeps its committed rows in the write-ahead log while it
// has the file open; the copy must hold them, and so must the backup of an import.
TEST(ExportDatabase, HoldsTheRowsAnotherConnectionKeepsInTheLog) {
  TempHome home;
  kelvo_database(home.database(), "old", 2);
  // Has to stay open until the end of the test: closing the last connection would fold its log
  // into the file, and the case under test would be gone.
  SqliteFile other(home.database());
  other.exec("PRAGMA wal_autocheckpoint = 0");
  other.exec(
      "DELETE FROM notes; INSERT INTO notes (id, title, sort_order, status, created_at, "
      "updated_at) SELECT 'new-' || value, 't', value, 'active', 'c', 'u' FROM " +
      series(60));
  // Proves the setup: with an empty log, a plain copy of the main file would pass this test as
  // well.
  ASSERT_GT(fs::file_size(home.app_dir() / "kelvo.db-wal"), 0u);

  const auto copy = home.root() / "kopia.db";
  ASSERT_TRUE(export_database(testing::kelvo_app(), copy).ok());
  // The main file was left with the 2 old rows, so 60 can only come from the log.
  EXPECT_EQ(note_ids(copy).size(), 60u);
  EXPECT_EQ(integrity(copy), "ok");
}

TEST(ExportDatabase, FailureRows) {
  TempHome home;
  // Has to come before kelvo_database() below, while there is still nothing to export.
  EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "x.db").error(),
            "Nie znaleziono bazy danych Kelvo do eksportu.");

  kelvo_database(home.database(), "n", 3);
  // A plain file where the destination needs a folder, so the folder for x.db cannot be made.
  write_file(home.root() / "file", "x");
  EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "file" / "x.db").error(),
            "Nie udało się przygotować miejsca zapisu kopii: " +
                system_error_text(SystemFailure::folder_is_a_file));
  fs::create_directories(home.root() / "folder");
  EXPECT_EQ(
      export_database(testing::kelvo_app(), home.root() / "folder").error(),
      "Nie udało się zapisać kopii danych: " + system_error_text(SystemFailure::file_is_a_folder));
  // The refused export must not leave a temporary file inside the folder either.
  EXPECT_EQ(names_in(home.root() / "folder"), std::vector<std::string>{});
  // The log and its index belong to the live database as much as the main file does, so they are
  // refused as destinations too, whether or not they exist at the moment.
  for (const char* side : {"kelvo.db", "kelvo.db-wal", "kelvo.db-shm"}) {
    EXPECT_EQ(export_database(testing::kelvo_app(), home.app_dir() / side).error(),
              "Nie udało się zapisać kopii danych: to jest plik bieżącej bazy danych")
        << side;
  }
  EXPECT_EQ(note_ids(home.database()).size(), 3u);
  EXPECT_EQ(integrity(home.database()), "ok");
}

TEST(ExportDatabase, DataFolderThatCannotBeCreated) {
  TempHome home;
  // A plain file in the way of the application's data folder, which therefore cannot be created.
  write_file(home.root() / "data", "x");
  EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "x.db").error(),
            "Nie udało się przygotować katalogu danych aplikacji: " +
                system_error_text(SystemFailure::folder_is_a_file));
}

TEST(ImportDatabase, WithoutADatabaseWritesItAndAnswersNull) {
  TempHome home;
  const auto source = kelvo_database(home.root() / "source.db", "s", 4);
  auto imported = import_database(testing::kelvo_app(), source);
  ASSERT_TRUE(imported.ok()) << imported.error();
  // The value is the path of the backup; with no database to back up there is none.
  EXPECT_EQ(imported.value(), std::nullopt);
  EXPECT_EQ(note_ids(home.database()), note_ids(source));
  EXPECT_EQ(names_in(home.app_dir()), std::vector<std::string>{"kelvo.db"});
}

// A log left beside a database that is gone must not be replayed over the imported one.
TEST(ImportDatabase, AStaleLogBesideAMissingDatabaseIsNotReplayed) {
  TempHome home;
  kelvo_database(home.root() / "old.db", "stale", 3);
  {
    SqliteDb writer = connection_leaving_its_log(home.root() / "old.db");
    // This deletion stands only in the log of old.db. Replayed over the import it would remove
    // rows or damage pages, which the comparison and the integrity check at the end would show.
    sqlite3_exec(writer.get(), "DELETE FROM notes", nullptr, nullptr, nullptr);
    fs::create_directories(home.app_dir());
    fs::copy_file(home.root() / "old.db-wal", home.app_dir() / "kelvo.db-wal");
  }
  const auto source = kelvo_database(home.root() / "source.db", "s", 4);
  auto imported = import_database(testing::kelvo_app(), source);
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_EQ(note_ids(home.database()), note_ids(source));
  EXPECT_EQ(integrity(home.database()), "ok");
}

TEST(ImportDatabase, BacksUpTheCurrentDatabaseAndNeverOverwritesABackupOfTheSameSecond) {
  TempHome home;
  // A fixed time makes the backup names predictable. The three imports run at 250, 750 and 950 ms
  // of the same second, 1765000000, so their backups would share a name without the suffixes -2
  // and -3.
  const auto now = std::chrono::system_clock::time_point(1765000000s + 250ms);
  kelvo_database(home.database(), "original", 2);
  auto first =
      import_database(testing::kelvo_app(), kelvo_database(home.root() / "a.db", "a", 3), now);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), utf8_from_path(home.app_dir() / "kelvo.backup-1765000000.db"));

  const auto second_source = kelvo_database(home.root() / "b.db", "b", 4);
  auto second = import_database(testing::kelvo_app(), second_source, now + 500ms);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), utf8_from_path(home.app_dir() / "kelvo.backup-1765000000-2.db"));
  auto third = import_database(testing::kelvo_app(), second_source, now + 700ms);
  EXPECT_EQ(third.value(), utf8_from_path(home.app_dir() / "kelvo.backup-1765000000-3.db"));

  // A backup holds what was current just before its import: the first has the original notes, the
  // second those that came from a.db.
  EXPECT_EQ(note_ids(*first.value()), (std::vector<std::string>{"original-1", "original-2"}));
  EXPECT_EQ(note_ids(*second.value()), note_ids(home.root() / "a.db"));
  EXPECT_EQ(note_ids(home.database()), note_ids(second_source));
  for (const auto& name : names_in(home.app_dir())) {
    if (name.ends_with(".db")) {
      EXPECT_EQ(integrity(home.app_dir() / name), "ok") << name;
    }
  }
}

// The two windows: the other one holds the database open with rows in its log. The backup
// holds those rows, and after everything closes the imported content is what remains: the old
// log is never replayed over it.
TEST(ImportDatabase, AnotherConnectionsLogIsNeitherLostFromTheBackupNorReplayedOverTheImport) {
  TempHome home;
  kelvo_database(home.database(), "old", 2);
  const auto source = kelvo_database(home.root() / "source.db", "imported", 7);
  std::optional<std::string> backup;
  {
    // The block ends this connection before the last checks, because its close is a moment at
    // which an old log could still be written into the file.
    SqliteFile other(home.database());
    other.exec("PRAGMA wal_autocheckpoint = 0");
    other.exec(
        "INSERT INTO notes (id, title, sort_order, status, created_at, updated_at) "
        "SELECT 'other-' || value, 't', 100 + value, 'active', 'c', 'u' FROM " +
        series(60));
    auto imported = import_database(testing::kelvo_app(), source);
    ASSERT_TRUE(imported.ok()) << imported.error();
    backup = imported.value();
    EXPECT_EQ(other.scalar("SELECT count(*) FROM notes"), "7");  // it sees the new content
  }
  ASSERT_TRUE(backup);
  // The 2 old rows plus the 60 that the other connection had added.
  EXPECT_EQ(note_ids(*backup).size(), 62u);
  EXPECT_EQ(note_ids(home.database()), note_ids(source));
  EXPECT_EQ(integrity(home.database()), "ok");
  EXPECT_EQ(integrity(*backup), "ok");
}

TEST(ImportDatabase, RowsInTheSourcesLogComeAlong) {
  TempHome home;
  kelvo_database(home.database(), "old", 2);
  const auto source = wal_only_database(home);
  // += extends the file name itself, giving with-log.db-wal, where / would name a file inside a
  // folder. The check makes sure that there is a log to bring along.
  ASSERT_GT(fs::file_size(fs::path(source) += "-wal"), 0u);
  auto imported = import_database(testing::kelvo_app(), source);
  ASSERT_TRUE(imported.ok()) << imported.error();
  // An import replaces and does not merge: 25 rows from the source, not 27 with the 2 old ones.
  EXPECT_EQ(note_ids(home.database()).size(), 25u);
  EXPECT_EQ(integrity(home.database()), "ok");
}

TEST(ImportDatabase, FailureRowsLeaveTheDatabaseAsItWas) {
  TempHome home;
  const auto database = kelvo_database(home.database(), "current", 3);
  const auto before = data_folder_state(home);

  EXPECT_EQ(import_database(testing::kelvo_app(), kelvo_database(home.root() / "s.db", "s", 1),
                            std::chrono::system_clock::time_point(-1s))
                .error(),
            "Nie udało się utworzyć znacznika czasu kopii: zegar systemowy wskazuje czas sprzed "
            "1970 roku");
  EXPECT_EQ(import_database(testing::kelvo_app(), database).error(),
            "Nie udało się zaimportować danych: wybrany plik jest bieżącą bazą danych");
  EXPECT_EQ(data_folder_state(home), before);
}

TEST(ImportDatabase, SourceIsCheckedBeforeTheDataFolderIsTouched) {
  TempHome home;
  write_file(home.root() / "data", "x");
  EXPECT_EQ(import_database(testing::kelvo_app(), home.root() / "none.db").error(),
            "Wybrany plik nie istnieje.");
  EXPECT_EQ(
      import_database(testing::kelvo_app(), kelvo_database(home.root() / "ok.db", "ok", 1)).error(),
      "Nie udało się przygotować katalogu danych aplikacji: " +
          system_error_text(SystemFailure::folder_is_a_file));
}

// Header bytes 18 and 19: 1 and 1 for the rollback journal, 2 and 2 for the write-ahead log.
std::string journal_marks(const fs::path& path) { return read_file(path).substr(18, 2); }
const std::string kRollbackJournal("\x01\x01", 2);
const std::string kWriteAheadLog("\x02\x02", 2);

TEST(DatabaseCopy, CopiesAndBackupsAreMarkedForTheRollbackJournalAndTheDatabaseKeepsItsLog) {
  TempHome home;
  kelvo_database(home.database(), "n", 40);
  ASSERT_EQ(journal_marks(home.database()), kWriteAheadLog);
  const auto copy = home.root() / "kopia.db";
  ASSERT_TRUE(export_database(testing::kelvo_app(), copy).ok());
  EXPECT_EQ(journal_marks(copy), kRollbackJournal);
  EXPECT_EQ(SqliteFile(copy).scalar("PRAGMA journal_mode"), "delete");
  EXPECT_EQ(note_ids(copy), note_ids(home.database()));
  EXPECT_EQ(integrity(copy), "ok");

  auto imported =
      import_database(testing::kelvo_app(), kelvo_database(home.root() / "s.db", "s", 3));
  ASSERT_TRUE(imported.ok()) << imported.error();
  ASSERT_TRUE(imported.value());
  EXPECT_EQ(journal_marks(*imported.value()), kRollbackJournal);
  EXPECT_EQ(note_ids(*imported.value()).size(), 40u);
  EXPECT_EQ(journal_marks(home.database()), kWriteAheadLog);
  EXPECT_EQ(SqliteFile(home.database()).scalar("PRAGMA journal_mode"), "wal");
}

// Kelvo's own copies are rollback-journal files now; imported, with or without a database there
// before, they must not turn the data folder's database into one.
TEST(ImportDatabase, TheDatabaseKeepsItsLogWhateverTheSourcesMode) {
  for (const bool had_database : {false, true}) {
    for (const bool journal_source : {false, true}) {
      TempHome home;
      if (had_database) kelvo_database(home.database(), "old", 2);
      const auto source = kelvo_database(home.root() / "s.db", "s", 3);
      if (journal_source) SqliteFile(source).exec("PRAGMA journal_mode = DELETE");
      auto imported = import_database(testing::kelvo_app(), source);
      ASSERT_TRUE(imported.ok()) << imported.error();
      EXPECT_EQ(journal_marks(home.database()), kWriteAheadLog)
          << "had a database: " << had_database << ", journal-mode source: " << journal_source;
      EXPECT_EQ(note_ids(home.database()), note_ids(source));
    }
  }
}

// In `folder`: a database marked for the write-ahead log without a log beside it (an earlier
// version's copy, or one copied by hand), one in rollback-journal mode, and Kelvo's own copy;
// each with the note ids it holds.
std::map<fs::path, std::vector<std::string>> lone_sources(const TempHome& home,
                                                          const fs::path& folder) {
  const auto marked = kelvo_database(folder / "wal.db", "wal", 4);
  const auto journal = kelvo_database(folder / "journal.db", "journal", 5);
  SqliteFile(journal).exec("PRAGMA journal_mode = DELETE");
  kelvo_database(home.database(), "exported", 6);
  EXPECT_TRUE(export_database(testing::kelvo_app(), folder / "kopia.db").ok());
  EXPECT_EQ(journal_marks(marked), kWriteAheadLog);
  std::map<fs::path, std::vector<std::string>> sources;
  for (const auto& source : {marked, journal, folder / "kopia.db"}) {
    sources[source] = note_ids(source);
  }
  return sources;
}

// Each source imports whole, and its folder holds what it held before.
void expect_each_imports_writing_nothing_beside_it(
    const TempHome& home, const fs::path& folder,
    const std::map<fs::path, std::vector<std::string>>& sources) {
  const auto before = names_in(folder);
  for (const auto& [source, ids] : sources) {
    auto imported = import_database(testing::kelvo_app(), source);
    ASSERT_TRUE(imported.ok()) << utf8_from_path(source) << ": " << imported.error();
    EXPECT_EQ(note_ids(home.database()), ids);
    EXPECT_EQ(integrity(home.database()), "ok");
    EXPECT_EQ(names_in(folder), before) << utf8_from_path(source);
  }
}

TEST(ImportDatabase, ALoneSourceIsReadWithoutAnythingWrittenBesideIt) {
  TempHome home;
  const auto folder = home.root() / "stick";
  fs::create_directories(folder);
  const auto sources = lone_sources(home, folder);
  expect_each_imports_writing_nothing_beside_it(home, folder, sources);
}

// A name of the pattern of the program's staged files, as a kill during a copy leaves it, and one
// that only looks like it.
constexpr char kAbandoned[] = ".kelvo-0a1b2c3d4e5f.tmp";
constexpr char kLookAlike[] = ".kelvo-0a1b2c3d4e5f.tmp.keep";

TEST(AbandonedCopies, AreClearedFromTheFolderOfAnExport) {
  TempHome home;
  kelvo_database(home.database(), "n", 3);
  const auto folder = home.root() / "stick";
  write_file(folder / kAbandoned, std::string(64 * 1024, 'x'));
  write_file(folder / kLookAlike, "the user's");
  ASSERT_TRUE(export_database(testing::kelvo_app(), folder / "kopia.db").ok());
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{kLookAlike, "kopia.db"}));
}

TEST(AbandonedCopies, AreClearedFromTheDataFolderBeforeAnImportsBackup) {
  TempHome home;
  kelvo_database(home.database(), "current", 3);
  write_file(home.app_dir() / kAbandoned, std::string(64 * 1024, 'x'));
  auto imported =
      import_database(testing::kelvo_app(), kelvo_database(home.root() / "s.db", "s", 2));
  ASSERT_TRUE(imported.ok()) << imported.error();
  ASSERT_TRUE(imported.value());
  EXPECT_EQ(names_in(home.app_dir()),
            (std::vector<std::string>{utf8_from_path(fs::path(*imported.value()).filename()),
                                      "kelvo.db"}));
}

// The real program at start, while this process (as another window would) stages a copy in the
// data folder: the abandoned file goes before the program is ready, the live one and the
// look-alike stay.
TEST(AbandonedCopies, AreClearedAtStartAndACopyBeingMadeIsLeft) {
  TempHome home;
  write_file(home.app_dir() / kAbandoned, std::string(64 * 1024, 'x'));
  write_file(home.app_dir() / kLookAlike, "the user's");
  auto live = StagedFile::create(home.app_dir() / "kelvo.backup-1.db");
  ASSERT_TRUE(live.ok()) << live.error();
  testing::TestHost host;
  EXPECT_EQ(host.read(), nlohmann::json({{"ready", true}}));
  EXPECT_FALSE(fs::exists(home.app_dir() / kAbandoned));
  EXPECT_TRUE(fs::exists(live.value().path()));
  EXPECT_EQ(read_file(home.app_dir() / kLookAlike), "the user's");
  EXPECT_EQ(host.wait(), 0);
}

#ifndef _WIN32
// Faults made with POSIX calls: a second process by fork, a full or read-only tmpfs.

// Another process holds the database locked for itself (SQLite's exclusive locking mode) until
// it is released.
class LockingProcess {
 public:
  explicit LockingProcess(const fs::path& database)
      : child_([&database](const testing::HeldChild::Hold& hold) {
          sqlite3* db = nullptr;
          sqlite3_open(database.c_str(), &db);
          const int rc = sqlite3_exec(
              db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM notes",
              nullptr, nullptr, nullptr);
          hold(rc == SQLITE_OK ? "y" : "n");
        }) {
    EXPECT_EQ(child_.report(), "y");
  }

 private:
  testing::HeldChild child_;
};

TEST(DatabaseCopy, ADatabaseLockedByAnotherProcessIsNeitherCopiedNorReplaced) {
  TempHome home;
  kelvo_database(home.database(), "current", 3);
  const auto source = kelvo_database(home.root() / "source.db", "s", 4);
  const auto before = data_folder_state(home);
  {
    // The block releases the lock before data_folder_state() and integrity() open the database
    // again; they would find it locked too.
    LockingProcess other(home.database());
    EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "kopia.db").error(),
              "Nie udało się zapisać kopii danych: database is locked");
    // The import already fails at its backup step, before the source could replace anything.
    EXPECT_EQ(import_database(testing::kelvo_app(), source).error(),
              "Nie udało się wykonać kopii obecnej bazy: database is locked");
  }
  EXPECT_FALSE(fs::exists(home.root() / "kopia.db"));
  EXPECT_EQ(data_folder_state(home), before);
  EXPECT_EQ(integrity(home.database()), "ok");
}

// A tmpfs of `size` mounted on `folder` (read-only when asked) for the life of the object.
class SmallDisk {
 public:
  SmallDisk(const fs::path& folder, const std::string& size) : folder_(folder) {
    fs::create_directories(folder);
    // Mounting needs privileges that a test run may lack, so the result is kept for the caller to
    // skip the test instead of failing it here.
    mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
  }
  ~SmallDisk() {
    // MNT_DETACH takes the disk away even while a file on it is still open, where a plain unmount
    // would fail as busy.
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool make_read_only() {
    // A remount changes the flags of the disk that is already there and keeps its files, so a test
    // can fill it first and then make it read-only.
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

constexpr char kNoTmpfs[] =
    "cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN): the full and read-only disk cases "
    "need one";

TEST(DiskFaults, ACopyOntoAFullDiskLeavesTheEarlierCopyWhole) {
  TempHome home;
  // Declared after the home, so it is destroyed first: the disk is unmounted before the home it
  // sits in goes away.
  SmallDisk disk(home.root() / "usb", "256k");
  if (!disk.mounted()) GTEST_SKIP() << kNoTmpfs;
  kelvo_database(home.database(), "n", 2000);  // about 600 KiB
  // Empty bodies keep this copy small enough for the 256 KiB disk, while the 2000 notes above need
  // more than the whole disk.
  const auto earlier = kelvo_database(home.root() / "usb" / "kopia.db", "earlier", 5, 0);
  // Puts the earlier copy into one file without side logs, so that the list of names below can
  // expect kopia.db alone.
  SqliteFile(earlier).exec("PRAGMA journal_mode = DELETE");

  EXPECT_EQ(export_database(testing::kelvo_app(), earlier).error(),
            "Nie udało się zapisać kopii danych: database or disk is full");
  // The unfinished new copy must be gone, and the checks that follow show that the older one was
  // not touched.
  EXPECT_EQ(names_in(earlier.parent_path()), std::vector<std::string>{"kopia.db"});
  EXPECT_EQ(note_ids(earlier).size(), 5u);
  EXPECT_EQ(integrity(earlier), "ok");
}

TEST(DiskFaults, ABackupOntoAFullDiskLeavesTheDatabaseAsItWas) {
  TempHome home;
  SmallDisk disk(home.app_dir(), "1m");
  if (!disk.mounted()) GTEST_SKIP() << kNoTmpfs;
  kelvo_database(home.database(), "current", 2000);  // about 600 KiB: a backup does not fit
  // Taken once the database is in place, so a partly written backup left on the disk would show up
  // as an extra name.
  const auto before = data_folder_state(home);
  EXPECT_EQ(
      import_database(testing::kelvo_app(), kelvo_database(home.root() / "s.db", "s", 3)).error(),
      "Nie udało się wykonać kopii obecnej bazy: database or disk is full");
  EXPECT_EQ(data_folder_state(home), before);
  EXPECT_EQ(integrity(home.database()), "ok");
}

TEST(DiskFaults, AnImportThatFillsTheDiskIsRolledBack) {
  TempHome home;
  SmallDisk disk(home.app_dir(), "1m");
  if (!disk.mounted()) GTEST_SKIP() << kNoTmpfs;
  kelvo_database(home.database(), "current", 100);  // the backup fits, the source does not
  // At about 600 KiB for 2000 notes, 4000 take about 1200 KiB, more than the 1024 KiB of the whole
  // disk. The 100 current notes take some 30 KiB plus the schema, so they fit twice.
  const auto source = kelvo_database(home.root() / "big.db", "big", 4000);
  auto imported = import_database(testing::kelvo_app(), source);
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(imported.error(), "Nie udało się zaimportować danych: database or disk is full");
  // By now the backup is written and the failure comes while the source is being brought in, so
  // these 100 rows show that a half-done import was undone.
  EXPECT_EQ(note_ids(home.database()).size(), 100u);
  EXPECT_EQ(integrity(home.database()), "ok");
  for (const auto& name : names_in(home.app_dir())) {
    // The side files of the database and the finished backup may stay after the failure; a
    // temporary file under another name may not.
    EXPECT_TRUE(name.starts_with("kelvo.db") || name.starts_with("kelvo.backup-")) << name;
    if (name.starts_with("kelvo.backup-")) {
      // A backup that stays behind has to be a complete one.
      EXPECT_EQ(note_ids(home.app_dir() / name).size(), 100u);
      EXPECT_EQ(integrity(home.app_dir() / name), "ok");
    }
  }
}

// A folder made read-only once filled: a tmpfs remounted read-only where this process may mount
// one (as root, whom permissions do not bind), else by taking its write permissions away.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder), disk_(folder, "4m") {}
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  ~ReadOnlyFolder() {
    if (by_permissions_) fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add);
  }

  // False when neither way binds this process.
  bool make_read_only() {
    if (disk_.mounted()) return disk_.make_read_only();
    if (::geteuid() == 0) return false;
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec);
    by_permissions_ = true;
    return true;
  }

 private:
  fs::path folder_;
  SmallDisk disk_;
  bool by_permissions_ = false;
};

// The CD: Kelvo's own copy and a copy marked for the write-ahead log import from it,
// where SQLite, asked to make the log's index beside the file, had answered "unable to open
// database file".
TEST(DiskFaults, ALoneSourceImportsFromAReadOnlyFolder) {
  TempHome home;
  const auto folder = home.root() / "cd";
  ReadOnlyFolder cd(folder);
  const auto sources = lone_sources(home, folder);
  if (!cd.make_read_only()) GTEST_SKIP() << "no way to make a folder read-only for this process";
  expect_each_imports_writing_nothing_beside_it(home, folder, sources);
}

TEST(DiskFaults, AReadOnlyFolderTakesNoCopyAndNoBackup) {
  TempHome home;
  SmallDisk disk(home.app_dir(), "4m");
  if (!disk.mounted()) GTEST_SKIP() << kNoTmpfs;
  kelvo_database(home.database(), "current", 3);
  // In write-ahead-log mode even reading can need new files beside the database, which a read-only
  // folder forbids. In DELETE mode the state can still be read after the remount.
  SqliteFile(home.database()).exec("PRAGMA journal_mode = DELETE");
  SmallDisk elsewhere(home.root() / "cd", "1m");
  // Has to come after the database is written. One disk holds the data folder, where the backup
  // would go, and the other is the destination of the export; if the second was not mounted, its
  // remount fails and the test stops here.
  ASSERT_TRUE(disk.make_read_only() && elsewhere.make_read_only());
  const auto before = data_folder_state(home);

  EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "cd" / "kopia.db").error(),
            "Nie udało się zapisać kopii danych: " + errno_text(EROFS));
  EXPECT_EQ(
      import_database(testing::kelvo_app(), kelvo_database(home.root() / "s.db", "s", 3)).error(),
      "Nie udało się wykonać kopii obecnej bazy: " + errno_text(EROFS));
  EXPECT_EQ(data_folder_state(home), before);
  EXPECT_EQ(integrity(home.database()), "ok");
}
#endif

}  // namespace
}  // namespace kelvo
