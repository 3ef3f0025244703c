// The search index built in the background and kept in its file: whatever happened to the notes or
// to the file, a search answers exactly as a search over an index built afresh in memory from the
// same database, before the index is ready and after; the file lives in the cache folder only.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/channel/sql_bridge.h"
#include "core/database/database_connection.h"
#include "core/database/migrations.h"
#include "core/database/migrator.h"
#include "core/search/note_search.h"
#include "core/system/user_folders.h"
#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::SqliteFile;
using testing::TempHome;

// Single words, several, one-letter ones, diacritics and capitals, none found.
const std::vector<std::string> kQueries = {"kot",   "mleko chleb", "ŻÓŁW",  "a",
                                           "ogród", "nowy kot",    "brak1", "zolw ogrod"};

// One run of the program on the database: its connection and its search with the index file.
struct ProgramRun {
  ProgramRun(const fs::path& database, const fs::path& index_file) {
    auto opened = DatabaseConnection::open(database);
    EXPECT_TRUE(opened.ok()) << opened.error();
    connection.emplace(std::move(opened).value());
    search.emplace(connection->handle(), index_file);
  }

  void sql(const std::string& text) {
    ASSERT_EQ(sqlite3_exec(connection->handle(), text.c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(connection->handle());
  }

  Json answer(const std::string& query) {
    auto found = search->query(query, 0, 1000);
    EXPECT_TRUE(found.ok()) << found.error();
    return found ? found.value() : Json();
  }

  std::optional<DatabaseConnection> connection;
  std::optional<NoteSearch> search;  // after connection: gone before it
};

class SearchIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home_.app_dir());
    ProgramRun setup(home_.database(), {});
    ASSERT_TRUE(apply_migrations(setup.connection->handle(), kelvo_migrations()).ok());
    seed(home_.database());
  }

  static void seed(const fs::path& database) {
    SqliteFile file(database);
    const auto note = [&](const std::string& id, const std::string& parent,
                          const std::string& title, const std::string& body, int order) {
      file.exec(
          "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
          "updated_at) VALUES ('" +
          id + "', " + (parent.empty() ? "NULL" : "'" + parent + "'") + ", '" + title + "', '" +
          body + "', " + std::to_string(order) +
          ", 'active', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')");
    };
    note("p1", "", "Dom", "mleko i chleb", 1);
    note("d11", "p1", "Kot", "Żółw w ogrodzie", 1);
    note("d12", "p1", "Ogród", "kot a pies", 2);
    note("p2", "", "Praca", "nic", 2);
    note("d21", "p2", "Mleko", "chleb, kot", 1);
    note("p3", "", "Zwierzęta", "ŻÓŁW i kot", 3);
  }

  fs::path index_file() const { return home_.root() / "cache" / "search" / "kelvo.index"; }

  // Every query's whole answer from an index built afresh, in memory, on a new connection.
  std::vector<Json> reference() {
    ProgramRun fresh(home_.database(), {});
    std::vector<Json> answers;
    for (const std::string& query : kQueries) answers.push_back(fresh.answer(query));
    return answers;
  }

  void expect_as_reference(ProgramRun& run) {
    const std::vector<Json> expected = reference();
    for (std::size_t i = 0; i < kQueries.size(); ++i) {
      EXPECT_EQ(run.answer(kQueries[i]), expected[i]) << "query " << kQueries[i];
    }
  }

  TempHome home_;
};

// More new notes than the search reads again one by one, some with "kot" in their title.
constexpr char kManyNotes[] =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at) "
    "SELECT 'm' || i, NULL, CASE WHEN i % 1000 = 321 THEN 'Kot ' || i ELSE 'Mysz' END, 'ser', "
    "100 + i, 'active', '2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z' FROM n";

// A change of the notes, made through the program's own connection (as the page makes it) or
// through another one (as another process, or the bridge after a reload, would).
struct Change {
  const char* name;
  bool other_connection;
  std::vector<std::string> sql;
};

class SearchIndexChanges : public SearchIndexTest, public ::testing::WithParamInterface<Change> {
 protected:
  void apply(ProgramRun& run) {
    if (!GetParam().other_connection) {
      for (const std::string& sql : GetParam().sql) run.sql(sql);
      return;
    }
    SqliteFile other(home_.database());
    for (const std::string& sql : GetParam().sql) other.exec(sql);
  }
};

TEST_P(SearchIndexChanges, AnswersAsAFreshIndexBeforeAndAfterTheChange) {
  {
    ProgramRun run(home_.database(), index_file());
    ASSERT_TRUE(run.search->warm_up().ok());
    // Straight after the warm-up: the build may still be running.
    expect_as_reference(run);
    apply(run);
    expect_as_reference(run);
  }
  // The next run starts from the file the first one left, which the change may have made stale.
  ProgramRun next(home_.database(), index_file());
  expect_as_reference(next);
}

TEST_P(SearchIndexChanges, AChangeBeforeTheFirstSearchIsSeenByIt) {
  ProgramRun run(home_.database(), index_file());
  ASSERT_TRUE(run.search->warm_up().ok());
  apply(run);
  expect_as_reference(run);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SearchIndexChanges,
    ::testing::Values(
        Change{"edit", false, {"UPDATE notes SET body = 'nowy kot' WHERE id = 'd11'"}},
        Change{"edit_title", false, {"UPDATE notes SET title = 'Mleko' WHERE id = 'p3'"}},
        Change{"delete_detail", false, {"DELETE FROM notes WHERE id = 'd21'"}},
        Change{"delete_project_with_details", false, {"DELETE FROM notes WHERE id = 'p1'"}},
        Change{"archive_project",
               false,
               {"UPDATE notes SET status = 'archived', archived_at = '2026-02-01T00:00:00.000Z' "
                "WHERE id = 'p1' OR parent_id = 'p1'"}},
        Change{"restore_project",
               false,
               {"UPDATE notes SET status = 'archived', archived_at = '2026-02-01T00:00:00.000Z' "
                "WHERE id = 'p2' OR parent_id = 'p2'",
                "UPDATE notes SET status = 'active', archived_at = NULL WHERE id = 'p2' OR "
                "parent_id = 'p2'"}},
        Change{"reorder", false, {"UPDATE notes SET sort_order = 9 WHERE id = 'p1'"}},
        Change{"create",
               false,
               {"INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
                "updated_at) VALUES ('n', 'p2', 'Nowy kot', 'mleko', 0, 'active', "
                "'2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z')"}},
        Change{"merge_in_another_connection",
               true,
               {"BEGIN",
                "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
                "updated_at) VALUES ('m', NULL, 'Z wymiany', 'mleko chleb kot', 0, 'active', "
                "'2001-01-01T00:00:00.000Z', '2001-01-01T00:00:00.000Z')",
                "UPDATE notes SET body = 'żółw', updated_at = '2001-01-01T00:00:00.000Z' WHERE id "
                "= 'd12'",
                "DELETE FROM notes WHERE id = 'p3'", "COMMIT"}},
        Change{"edit_in_another_connection",
               true,
               {"UPDATE notes SET body = 'nowy kot' WHERE id = 'd21'"}},
        // Changes too many to read again (a merge through the program's connection): the index is
        // built anew, and an edit after them is in it too.
        Change{"many_added_then_one_edited",
               false,
               {std::string(kManyNotes), "UPDATE notes SET body = 'kot' WHERE id = 'p2'"}},
        Change{"many_added_then_all_but_one_deleted",
               false,
               {std::string(kManyNotes), "DELETE FROM notes WHERE id <> 'm4321'"}}),
    testing::ByName());

// What may be found under the index file's name at the start of a run.
struct Damage {
  const char* name;
  void (*damage)(const fs::path& file, const fs::path& other_index);
};

std::string read_bytes(const fs::path& file) { return testing::read_file(file); }

class SearchIndexFileDamage : public SearchIndexTest,
                              public ::testing::WithParamInterface<Damage> {};

TEST_P(SearchIndexFileDamage, IsRebuiltAroundAndNeverAnswersWrongly) {
  {
    ProgramRun first(home_.database(), index_file());
    expect_as_reference(first);
  }
  ASSERT_TRUE(fs::is_regular_file(index_file()));
  // An index file of another database with other texts under the same rowids.
  const fs::path other_database = home_.root() / "other" / "kelvo.db";
  const fs::path other_index = home_.root() / "other-cache" / "kelvo.index";
  fs::create_directories(other_database.parent_path());
  {
    ProgramRun other(other_database, other_index);
    ASSERT_TRUE(apply_migrations(other.connection->handle(), kelvo_migrations()).ok());
    seed(other_database);
    other.sql("UPDATE notes SET body = 'coś innego', title = 'Inny'");
    EXPECT_EQ(other.answer("kot")["total"], 0);
  }
  GetParam().damage(index_file(), other_index);
  // The notes change too, so that nothing the file still says can pass for the new notes.
  SqliteFile(home_.database()).exec("UPDATE notes SET body = 'mleko' WHERE id = 'd11'");
  ProgramRun next(home_.database(), index_file());
  expect_as_reference(next);
  EXPECT_EQ(next.answer("mleko")["total"], 3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SearchIndexFileDamage,
    ::testing::Values(Damage{"truncated",
                             [](const fs::path& file, const fs::path&) {
                               fs::resize_file(file, fs::file_size(file) / 2);
                             }},
                      Damage{"empty", [](const fs::path& file,
                                         const fs::path&) { fs::resize_file(file, 0); }},
                      Damage{"folded_text_damaged",
                             [](const fs::path& file, const fs::path&) {
                               // Each folded "chleb" becomes "chlex": an unchecked reuse would miss
                               // the word.
                               std::string bytes = read_bytes(file);
                               for (std::size_t at = bytes.find("chleb"); at != std::string::npos;
                                    at = bytes.find("chleb", at)) {
                                 bytes[at + 4] = 'x';
                               }
                               testing::write_file(file, bytes);
                             }},
                      Damage{"longer_than_its_records",
                             [](const fs::path& file, const fs::path&) {
                               testing::write_file(file, read_bytes(file) + "kot kot kot");
                             }},
                      Damage{"of_another_database",
                             [](const fs::path& file, const fs::path& other) {
                               testing::write_file(file, read_bytes(other));
                             }},
                      Damage{"a_folder",
                             [](const fs::path& file, const fs::path&) {
                               fs::remove(file);
                               fs::create_directories(file / "inside");
                             }}),
    testing::ByName());

TEST_F(SearchIndexTest, EditsThatOutgrowTheOverlayAreBuiltAnewWhileSearchesGoOn) {
  // Megabyte bodies, so that editing them all holds more in the overlay than it may keep.
  std::string body;
  while (body.size() < 1'000'000) body += "siano ";
  for (int i = 0; i < 6; ++i) {
    SqliteFile(home_.database())
        .exec(
            "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
            "updated_at) VALUES ('big" +
            std::to_string(i) + "', NULL, 'Stóg', '" + body + "', " + std::to_string(10 + i) +
            ", 'active', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')");
  }
  ProgramRun run(home_.database(), index_file());
  expect_as_reference(run);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 6; ++i) {
      run.sql("UPDATE notes SET body = body || ' kot" + std::to_string(round) +
              "' WHERE id = 'big" + std::to_string(i) + "'");
    }
    // Whether the build started by the last search is done yet or not, the answers are the same.
    expect_as_reference(run);
    EXPECT_EQ(run.answer("kot" + std::to_string(round))["total"], 6);
  }
}

TEST_F(SearchIndexTest, CacheFolderThatCannotHoldAFileLeavesTheIndexInMemory) {
  testing::write_file(home_.root() / "cache", "a file where the folder should be");
  ProgramRun run(home_.database(), index_file());
  expect_as_reference(run);
  run.sql("UPDATE notes SET body = 'nowy kot' WHERE id = 'd11'");
  expect_as_reference(run);
  // Another connection's commit has the index built anew, in memory again.
  SqliteFile(home_.database()).exec("UPDATE notes SET body = 'mleko' WHERE id = 'p3'");
  expect_as_reference(run);
}

// The files ending in ".index" in `folder` and below, by path.
std::set<fs::path> index_files(const fs::path& folder) {
  std::set<fs::path> found;
  std::error_code missing;
  for (fs::recursive_directory_iterator it(folder, missing), end; it != end; ++it) {
    if (it->path().extension() == ".index") found.insert(it->path());
  }
  return found;
}

TEST_F(SearchIndexTest, BridgeKeepsTheIndexInTheCacheFolderAndNothingBesideTheDatabase) {
  const auto cache = application_cache_dir(testing::kelvo_app().identifier);
  ASSERT_TRUE(cache.ok()) << cache.error();
  ASSERT_NE(cache.value(), home_.app_dir());
  // On Windows the cache folder is the machine's own, shared with other tests.
  const std::set<fs::path> before = index_files(cache.value());
  SqlBridge bridge({}, testing::app_data_dir,
                   [&] { return application_cache_dir(testing::kelvo_app().identifier); });
  ASSERT_TRUE(bridge.load("sqlite:kelvo.db").ok());
  const auto found = bridge.with_search(
      "sqlite:kelvo.db", [](NoteSearch& search) { return search.query("kot", 0, 10); });
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_EQ(found.value()["total"], 4);

  for (const auto& entry : fs::directory_iterator(home_.app_dir())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "kelvo.db" || name == "kelvo.db-wal" || name == "kelvo.db-shm") << name;
  }
  std::set<fs::path> made;
  for (const fs::path& file : index_files(cache.value())) {
    if (!before.contains(file)) made.insert(file);
  }
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made.begin()->parent_path(), cache.value() / "search");
  EXPECT_TRUE(index_files(home_.app_dir()).empty());
}

}  // namespace
}  // namespace kelvo
