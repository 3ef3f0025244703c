// The export of a real Kelvo database as an exchange file: the exact bytes (member order, indent,
// escapes, empty arrays, no final line break), the file's time stamp, and a failed export, which
// leaves the file that was there and nothing staged beside it.
#include "core/transfer/exchange_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/database/database_connection.h"
#include "core/database/migrations.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::SqliteFile;
using testing::TempHome;
using testing::write_file;

using namespace std::chrono;

// A fixed moment makes the exported bytes repeatable. Its month, hour, minute and second are
// single digits and its milliseconds are 42, so the zero padding shows in the text:
// 2026-03-14T08:05:09.042Z.
const auto kExportedAt =
    sys_days(year(2026) / 3 / 14) + hours(8) + minutes(5) + seconds(9) + milliseconds(42);

// Two notes whose texts need every kind of escape, given out of the file's order, and a deletion
// record.
constexpr char kRecords[] =
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, "
    "completed_at, archived_at) VALUES "
    "('7d0e4a52-3f1b-4e8c-a6d2-9b1c0f5e2a47', '0b6f6c1e-8a4d-4c1b-9d43-5f2e7a1c3b90', "
    "'Łódź \"nad\" rzeką / C:\\dane', 'Pierwsza linia' || char(10) || 'Druga' || char(9) || "
    "'z tabulatorem' || char(13, 10) || 'sygnał' || char(7) || ' i ' || char(31) || ' koniec', "
    "2, 'active', '2026-03-01T10:05:00.000Z', '2026-03-01T10:06:00.000Z', NULL, NULL), "
    "('0b6f6c1e-8a4d-4c1b-9d43-5f2e7a1c3b90', NULL, 'Zażółć gęślą jaźń', '', 1, 'completed', "
    "'2026-03-01T10:00:00.000Z', '2026-03-02T11:30:15.250Z', '2026-03-02T11:30:15.250Z', NULL);"
    "INSERT INTO sync_tombstones (note_id, deleted_at) VALUES "
    "('e3a1f0c2-5b6d-4f7e-8a9b-0c1d2e3f4a5b', '2026-03-03T09:00:00.000Z');";

constexpr char kExpected[] = R"({
  "app": "Kelvo",
  "schemaVersion": 1,
  "appVersion": "0.1.0",
  "exportedAt": "2026-03-14T08:05:09.042Z",
  "notes": [
    {
      "id": "0b6f6c1e-8a4d-4c1b-9d43-5f2e7a1c3b90",
      "parentId": null,
      "title": "Zażółć gęślą jaźń",
      "body": "",
      "sortOrder": 1,
      "status": "completed",
      "createdAt": "2026-03-01T10:00:00.000Z",
      "updatedAt": "2026-03-02T11:30:15.250Z",
      "completedAt": "2026-03-02T11:30:15.250Z",
      "archivedAt": null
    },
    {
      "id": "7d0e4a52-3f1b-4e8c-a6d2-9b1c0f5e2a47",
      "parentId": "0b6f6c1e-8a4d-4c1b-9d43-5f2e7a1c3b90",
      "title": "Łódź \"nad\" rzeką / C:\\dane",
      "body": "Pierwsza linia\nDruga\tz tabulatorem\r\nsygnał\u0007 i \u001f koniec",
      "sortOrder": 2,
      "status": "active",
      "createdAt": "2026-03-01T10:05:00.000Z",
      "updatedAt": "2026-03-01T10:06:00.000Z",
      "completedAt": null,
      "archivedAt": null
    }
  ],
  "tombstones": [
    {
      "noteId": "e3a1f0c2-5b6d-4f7e-8a9b-0c1d2e3f4a5b",
      "deletedAt": "2026-03-03T09:00:00.000Z"
    }
  ]
})";

constexpr char kExpectedEmpty[] = R"({
  "app": "Kelvo",
  "schemaVersion": 1,
  "appVersion": "0.1.0",
  "exportedAt": "2026-03-14T08:05:09.042Z",
  "notes": [],
  "tombstones": []
})";

// GoogleTest builds this fixture anew for each test, so a database or exchange file left by one
// test cannot reach the next.
class ExchangeExport : public ::testing::Test {
 protected:
  void SetUp() override {
    SqliteFile db(file_);
    // SQLite records WAL mode in the database file itself, so connections opened later by the
    // tests find it set.
    db.exec("PRAGMA journal_mode = WAL");
    for (const Migration& migration : kelvo_migrations()) db.exec(migration.sql);
  }

  // Opens its own connection for the one export. A failed open comes back as an ordinary error, so
  // the caller's assertion reports it in the same way as a failed export.
  Result<void> export_to(const fs::path& destination) {
    auto connection = DatabaseConnection::open(file_);
    if (!connection) return Error{connection.error()};
    return export_exchange_file(connection.value().handle(), destination, kExportedAt);
  }

  // The names in the home folder: what a failed export must leave as it was.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(home_.root())) {
      found.push_back(entry.path().filename().string());
    }
    // A directory iterator gives entries in no specified order, so two listings compare equal
    // reliably only once sorted.
    std::sort(found.begin(), found.end());
    return found;
  }

  // Must stay declared before the two paths: members are initialised in declaration order, and
  // both paths are built from its root.
  TempHome home_;
  fs::path file_ = home_.root() / "kelvo.db";
  fs::path destination_ = home_.root() / "wymiana.kelvo";
};

TEST_F(ExchangeExport, WritesEveryRecordInTheFilesLayout) {
  SqliteFile(file_).exec(kRecords);
  // The destination already exists, so the test also shows that a successful export replaces an
  // older file.
  write_file(destination_, "poprzedni plik");
  ASSERT_TRUE(export_to(destination_));
  EXPECT_EQ(read_file(destination_), kExpected);
}

TEST_F(ExchangeExport, WritesEmptyArraysForAnEmptyDatabase) {
  ASSERT_TRUE(export_to(destination_));
  EXPECT_EQ(read_file(destination_), kExpectedEmpty);
}

TEST_F(ExchangeExport, ThatFailsLeavesTheOldFileAndNothingStaged) {
  SqliteFile(file_).exec(kRecords);
  write_file(destination_, "poprzedni plik");
  auto connection = DatabaseConnection::open(file_);
  ASSERT_TRUE(connection) << connection.error();
  // A transaction of the page's left open: the export cannot take its snapshot.
  ASSERT_TRUE(connection.value().execute("BEGIN", Json::array()));
  // Taken after the connection is open and its transaction begun, so that files SQLite may have
  // put beside the database by then count in both listings.
  const auto before = names();
  // Goes through the same connection instead of export_to, which would open another one that has
  // no transaction of its own.
  const auto exported =
      export_exchange_file(connection.value().handle(), destination_, kExportedAt);
  ASSERT_FALSE(exported);
  EXPECT_NE(exported.error().find("within a transaction"), std::string::npos) << exported.error();
  EXPECT_EQ(read_file(destination_), "poprzedni plik");
  EXPECT_EQ(names(), before);
}

TEST_F(ExchangeExport, ToAFolderThatCannotBeMadeFailsWithTheFilesText) {
  // "plik" is a regular file, so no folder of that name can be made to hold the destination.
  write_file(home_.root() / "plik", "nie folder");
  const auto exported = export_to(home_.root() / "plik" / "wymiana.kelvo");
  ASSERT_FALSE(exported);
  EXPECT_TRUE(exported.error().starts_with("Nie udało się")) << exported.error();
}

// The last case pins truncation: 23:59:59 with 999 ms and 999 µs stays at .999 on 29 February,
// where rounding would carry it over to 1 March.
TEST(ExchangeTimestamp, IsUtcToTheMillisecond) {
  const struct {
    system_clock::time_point at;
    const char* text;
  } cases[] = {
      {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
      {kExportedAt, "2026-03-14T08:05:09.042Z"},
      {sys_days(year(2028) / 2 / 29) + hours(23) + minutes(59) + seconds(59) + milliseconds(999) +
           microseconds(999),
       "2028-02-29T23:59:59.999Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange_timestamp(c.at), c.text);
}

}  // namespace
}  // namespace kelvo
