// export_database, import_database and check_import_source on real files in a temporary home:
// every failure row, the backup beside the database, and the same-second backup names.
#include "core/database_copy.h"

#include <gtest/gtest.h>

#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

const std::string kHeader("SQLite format 3\0", 16);

// A real SQLite file whose schema names the five markers (in capitals, to show case is ignored).
std::filesystem::path kelvo_like_file(const TempHome& home, const char* name) {
  const auto path = home.root() / name;
  testing::SqliteFile(path).exec(
      "CREATE TABLE NOTES (ID TEXT, PARENT_ID TEXT, SORT_ORDER INTEGER, COMPLETED_AT TEXT, "
      "ARCHIVED_AT TEXT); INSERT INTO NOTES (ID) VALUES ('" +
      std::string(name) + "')");
  return path;
}

struct SourceCase {
  friend void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<std::filesystem::path(const TempHome&)> make;
  std::string error;  // empty: importable
};

class CheckImportSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(CheckImportSource, AcceptsOnlyKelvoDatabases) {
  TempHome home;
  auto checked = check_import_source(GetParam().make(home));
  EXPECT_EQ(checked.ok() ? std::string() : checked.error(), GetParam().error);
}

std::filesystem::path file_with(const TempHome& home, const std::string& bytes) {
  write_file(home.root() / "source.db", bytes);
  return home.root() / "source.db";
}

INSTANTIATE_TEST_SUITE_P(
    , CheckImportSource,
    ::testing::Values(
        SourceCase{"missing", [](const TempHome& h) { return h.root() / "none.db"; },
                   "Wybrany plik nie istnieje."},
        SourceCase{"unreadable_folder",
                   [](const TempHome& h) {
                     std::filesystem::create_directories(h.root() / "folder.db");
                     return h.root() / "folder.db";
                   },
                   "Nie udało się odczytać pliku: Is a directory (os error 21)"},
        SourceCase{"empty", [](const TempHome& h) { return file_with(h, ""); },
                   "Wybrany plik nie wygląda jak baza SQLite Kelvo."},
        SourceCase{"fifteen_bytes",
                   [](const TempHome& h) { return file_with(h, kHeader.substr(0, 15)); },
                   "Wybrany plik nie wygląda jak baza SQLite Kelvo."},
        SourceCase{"header_only", [](const TempHome& h) { return file_with(h, kHeader); },
                   "Wybrany plik SQLite nie wygląda jak baza danych Kelvo."},
        SourceCase{"other_application",
                   [](const TempHome& h) {
                     testing::SqliteFile(h.root() / "other.db")
                         .exec(
                             "CREATE TABLE notes (id TEXT, parent_id TEXT, sort_order INT, "
                             "completed_at TEXT)");
                     return h.root() / "other.db";
                   },
                   "Wybrany plik SQLite nie wygląda jak baza danych Kelvo."},
        SourceCase{"markers_in_capitals",
                   [](const TempHome& h) { return kelvo_like_file(h, "caps.db"); }, ""},
        SourceCase{"markers_anywhere",
                   [](const TempHome& h) {
                     return file_with(h, kHeader +
                                             "\xFF notes parent_id sort_order completed_at "
                                             "archived_at");
                   },
                   ""}),
    testing::ByName());

TEST(ExportDatabase, CopiesTheFileReplacingTheDestination) {
  TempHome home;
  write_file(home.database(), "current database bytes");
  const auto destination = home.root() / "new" / "folder" / "kopia.db";
  write_file(destination, "an older and longer copy that must disappear");
  ASSERT_TRUE(export_database(testing::kelvo_app(), destination).ok());
  EXPECT_EQ(read_file(destination), "current database bytes");
}

TEST(ExportDatabase, FailureRows) {
  TempHome home;
  EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "x.db").error(),
            "Nie znaleziono bazy danych Kelvo do eksportu.");

  write_file(home.database(), "db");
  write_file(home.root() / "file", "x");
  EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "file" / "x.db").error(),
            "Nie udało się przygotować miejsca zapisu kopii: Not a directory (os error 20)");
  std::filesystem::create_directories(home.root() / "folder");
  EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "folder")
                .error()
                .rfind("Nie udało się zapisać kopii danych: ", 0),
            0u);
  EXPECT_EQ(export_database(testing::kelvo_app(), home.database())
                .error()
                .rfind("Nie udało się zapisać kopii danych: ", 0),
            0u);
  EXPECT_EQ(read_file(home.database()), "db");
}

TEST(ExportDatabase, DataFolderThatCannotBeCreated) {
  TempHome home;
  write_file(home.root() / "data", "x");
  EXPECT_EQ(export_database(testing::kelvo_app(), home.root() / "x.db").error(),
            "Nie udało się przygotować katalogu danych aplikacji: Not a directory (os error 20)");
}

TEST(ImportDatabase, WithoutADatabaseCopiesAndAnswersNull) {
  TempHome home;
  const auto source = kelvo_like_file(home, "source.db");
  auto imported = import_database(testing::kelvo_app(), source);
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_EQ(imported.value(), std::nullopt);
  EXPECT_EQ(read_file(home.database()), read_file(source));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(home.app_dir()), {}), 1);
}

TEST(ImportDatabase, BacksUpTheCurrentFileAndNeverOverwritesABackupOfTheSameSecond) {
  TempHome home;
  const auto now = std::chrono::system_clock::time_point(1765000000s + 250ms);
  write_file(home.database(), "first original");
  auto first = import_database(testing::kelvo_app(), kelvo_like_file(home, "a.db"), now);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(first.value(), (home.app_dir() / "kelvo.backup-1765000000.db").string());

  const auto second_source = kelvo_like_file(home, "b.db");
  auto second = import_database(testing::kelvo_app(), second_source, now + 500ms);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), (home.app_dir() / "kelvo.backup-1765000000-2.db").string());
  auto third = import_database(testing::kelvo_app(), second_source, now + 700ms);
  EXPECT_EQ(third.value(), (home.app_dir() / "kelvo.backup-1765000000-3.db").string());

  EXPECT_EQ(read_file(*first.value()), "first original");
  EXPECT_EQ(read_file(*second.value()), read_file(home.root() / "a.db"));
  EXPECT_EQ(read_file(home.database()), read_file(second_source));
}

TEST(ImportDatabase, FailureRowsLeaveTheDatabaseAsItWas) {
  TempHome home;
  const auto database = home.database();
  testing::SqliteFile(database).exec(
      "CREATE TABLE notes (parent_id, sort_order, completed_at, archived_at)");
  const std::string before = read_file(database);

  EXPECT_EQ(import_database(testing::kelvo_app(), kelvo_like_file(home, "s.db"),
                            std::chrono::system_clock::time_point(-1s))
                .error(),
            "Nie udało się utworzyć znacznika czasu kopii: second time provided was later than "
            "self");
  // The current file as its own source: the backup is written, the replacing copy fails.
  auto onto_itself = import_database(testing::kelvo_app(), database);
  ASSERT_FALSE(onto_itself.ok());
  EXPECT_EQ(onto_itself.error().rfind("Nie udało się zaimportować danych: ", 0), 0u)
      << onto_itself.error();
  EXPECT_EQ(read_file(database), before);
}

TEST(ImportDatabase, SourceIsCheckedBeforeTheDataFolderIsTouched) {
  TempHome home;
  write_file(home.root() / "data", "x");
  EXPECT_EQ(import_database(testing::kelvo_app(), home.root() / "none.db").error(),
            "Wybrany plik nie istnieje.");
  EXPECT_EQ(import_database(testing::kelvo_app(), kelvo_like_file(home, "ok.db")).error(),
            "Nie udało się przygotować katalogu danych aplikacji: Not a directory (os error 20)");
}

}  // namespace
}  // namespace kelvo
