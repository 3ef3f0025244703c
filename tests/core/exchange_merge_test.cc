// The merge of an exchange file into a real Kelvo database: each way a copy of a note reaches the
// table (added, updated, skipped, several copies of one note, deletion records before and after
// the copies, the tree rule), all or nothing on any failure (a file cut short or of another kind,
// a database that another program holds, a full disk), and the command through the router with
// its grant and its progress.
#include "core/transfer/exchange_merge.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "core/channel/host_router.h"
#include "core/database/database_connection.h"
#include "core/database/migrations.h"
#include "core/transfer/exchange_file_reader.h"
#include "support/exchange_files.h"
#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"
#include "testhost/scripted_dialogs.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::exchange_text;
using testing::minute_time;
using testing::note_id;
using testing::NoteRecord;
using testing::SqliteFile;
using testing::TempHome;
using testing::tombstone_json;

// The merges' clock: records more than a day past it are refused.
const auto kNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 2) + std::chrono::hours(10);

// Gives the database as text lines in a fixed order, so two calls can be compared to prove that
// nothing changed. The type of sort_order is included, which shows a number stored as text; of the
// body just the length is compared.
std::vector<std::string> all_rows(const fs::path& file) {
  SqliteFile db(file);
  // Columns that may be NULL go through coalesce, as one NULL would make the whole line NULL.
  std::vector<std::string> rows = db.column(
      "SELECT 'note ' || id || ' ' || coalesce(parent_id, '-') || ' ' || title || ' ' || "
      "length(body) || ' ' || sort_order || ' ' || typeof(sort_order) || ' ' || status || ' ' || "
      "created_at || ' ' || updated_at || ' ' || coalesce(completed_at, '-') || ' ' || "
      "coalesce(archived_at, '-') FROM notes ORDER BY id");
  for (std::string& row : db.column("SELECT 'tombstone ' || note_id || ' ' || deleted_at FROM "
                                    "sync_tombstones ORDER BY note_id")) {
    rows.push_back(std::move(row));
  }
  return rows;
}

class ExchangeMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    SqliteFile db(file_);
    // The WAL mode is stored in the database file, so connections opened later get it too.
    db.exec("PRAGMA journal_mode = WAL");
    for (const Migration& migration : kelvo_migrations()) db.exec(migration.sql);
  }

  // Puts a note into the database as it stands before the merge. Values are pasted into the SQL as
  // they are, so the id, title and body must hold no apostrophe. The creation time is minute 0
  // whatever the note's own change time.
  void keep_here(const NoteRecord& note) {
    SqliteFile(file_).exec(
        "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
        "updated_at) VALUES ('" +
        note.id + "', " + (note.parent_id ? "'" + *note.parent_id + "'" : "NULL") + ", '" +
        note.title + "', '" + note.body + "', " + std::to_string(note.sort_order) +
        ", 'active', '" + minute_time(0) + "', '" + note.updated_at + "')");
  }

  // The path is the same on each call, so a test has one exchange file at a time.
  fs::path write(const std::string& text) {
    const fs::path source = home_.root() / "plik.kelvo";
    testing::write_file(source, text);
    return source;
  }

  // Opens a connection for this call alone and lets it go on return, so what a test reads
  // afterwards through its own connection is what the merge committed. A failure to open comes
  // back as the merge's error.
  Result<MergeSummary> merge(const std::string& text) {
    auto connection = DatabaseConnection::open(file_);
    if (!connection) return Error{connection.error()};
    return merge_exchange_file(connection.value().handle(), write(text), progress_, kNow);
  }

  // Must stay declared before `file_`, whose initializer calls home_.root(); members are built in
  // the order of declaration.
  TempHome home_;
  fs::path file_ = home_.root() / "kelvo.db";
  MergeProgress progress_;
};

// Numbers stand for notes and minutes: project(1, 5) is note 1 without a parent, last changed at
// minute 5.
NoteRecord project(int n, int minute) { return {note_id(n), std::nullopt, minute_time(minute)}; }
// The parent is the middle number: detail(2, 1, 5) is note 2 under note 1, changed at minute 5.
NoteRecord detail(int n, int parent, int minute) {
  return {note_id(n), note_id(parent), minute_time(minute)};
}

// One case of the table: what the database holds, what the file brings, and what must come out.
struct Scenario {
  // GoogleTest finds this when it prints a parameter, so a failed case shows its name and not the
  // bytes of the struct.
  friend void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }
  const char* name;
  std::vector<NoteRecord> here;
  std::vector<NoteRecord> notes;
  std::vector<std::pair<int, int>> tombstones;  // note, minute
  // The three numbers in brackets split the refused count into bad fields, outside the tree and
  // from the future, in that order.
  std::string summary;
  // A note not listed here has no check on its row; the summary is then all that speaks for it.
  std::vector<std::string> changed;  // ids of the notes whose rows end as a copy in the file:
                                     // "<n>@<minute>"; or "-<n>": gone
};

class ExchangeMergeScenario : public ExchangeMerge,
                              public ::testing::WithParamInterface<Scenario> {};

// Loads the rows, builds the file from the two lists, merges once, then checks the summary and
// each listed note. The winner is told by its change time, so two copies of one note in a scenario
// need different minutes.
TEST_P(ExchangeMergeScenario, EndsWithTheRowsTheRulesGive) {
  const Scenario& s = GetParam();
  for (const NoteRecord& note : s.here) keep_here(note);
  Json notes = Json::array();
  for (const NoteRecord& note : s.notes) notes.push_back(note.json());
  Json tombstones = Json::array();
  for (const auto& [n, minute] : s.tombstones) {
    tombstones.push_back(tombstone_json(note_id(n), minute_time(minute)));
  }
  const auto summary = merge(exchange_text(notes, tombstones));
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(testing::summary_line(summary.value()), s.summary);
  SqliteFile db(file_);
  for (const std::string& change : s.changed) {
    // "-2" means that no row of note 2 is left, neither an old one nor one written from a copy.
    if (change.starts_with("-")) {
      EXPECT_EQ(db.scalar("SELECT count(*) FROM notes WHERE id = '" +
                          note_id(std::stoi(change.substr(1))) + "'"),
                "0")
          << change;
      continue;
    }
    // "2@9" splits into note 2 and minute 9, the time its row must end with. Where the row here
    // and the copy have the same minute, this cannot tell them apart and the skipped count does.
    const auto at = change.find('@');
    EXPECT_EQ(db.scalar("SELECT updated_at FROM notes WHERE id = '" +
                        note_id(std::stoi(change.substr(0, at))) + "'"),
              minute_time(std::stoi(change.substr(at + 1))))
        << change;
  }
}

// Equal times favour what is there: a copy at minute 5 does not replace a row at 5, a deletion at
// 5 does not remove it, yet a deletion at 5 does hold back a copy at 5. In
// DetailWithoutItsProjectIsRefused each copy breaks the tree rule differently: note 9 exists
// nowhere, note 4 is itself a detail, and note 1 is a project here and may not become a detail. In
// RowsWrittenFirstGoWhenNoCopyWins the deletion skips the project, which leaves its detail without
// one, hence one skipped and one refused. ByName turns the names into test names, so they must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeMergeScenario,
    ::testing::Values(Scenario{"NewNotesDetailsFirst",
                               {},
                               {detail(2, 1, 5), detail(3, 1, 5), project(1, 5)},
                               {},
                               "3 added, 0 updated, 0 deleted, 0 skipped, 0 refused (0/0/0)",
                               {"1@5", "2@5", "3@5"}},
                      Scenario{"OlderHereIsUpdatedNewerOrEqualStays",
                               {project(1, 5), project(2, 5), project(3, 5)},
                               {project(1, 6), project(2, 5), project(3, 4)},
                               {},
                               "0 added, 1 updated, 0 deleted, 2 skipped, 0 refused (0/0/0)",
                               {"1@6", "2@5", "3@5"}},
                      Scenario{"TwoCopiesTheLaterWins",
                               {project(2, 5)},
                               {project(1, 7), project(1, 6), project(2, 9), project(2, 8)},
                               {},
                               "1 added, 1 updated, 0 deleted, 2 skipped, 0 refused (0/0/0)",
                               {"1@7", "2@9"}},
                      Scenario{"DeletionOfAnOlderProjectTakesItsDetails",
                               {project(1, 5), detail(2, 1, 5), project(3, 5)},
                               {},
                               {{1, 6}, {3, 5}},
                               "0 added, 0 updated, 1 deleted, 0 skipped, 0 refused (0/0/0)",
                               {"-1", "-2", "3@5"}},
                      Scenario{"DeletionInTheFileSkipsCopiesAsOld",
                               {},
                               {project(1, 5), project(2, 6)},
                               {{1, 5}, {2, 5}},
                               "1 added, 0 updated, 0 deleted, 1 skipped, 0 refused (0/0/0)",
                               {"-1", "2@6"}},
                      Scenario{"NoteDeletedHereComesBack",
                               {project(1, 5)},
                               {project(1, 7)},
                               {{1, 6}},
                               "1 added, 0 updated, 1 deleted, 0 skipped, 0 refused (0/0/0)",
                               {"1@7"}},
                      Scenario{"DetailWithoutItsProjectIsRefused",
                               {project(1, 5), detail(4, 1, 5)},
                               {detail(2, 9, 5), detail(3, 4, 5), detail(1, 5, 9)},
                               {},
                               "0 added, 0 updated, 0 deleted, 0 skipped, 3 refused (0/3/0)",
                               {"-2", "-3", "1@5"}},
                      Scenario{"DetailsMoveToAProjectOfTheFile",
                               {project(1, 5), detail(2, 1, 5)},
                               {detail(2, 3, 6), project(3, 5)},
                               {{1, 6}},
                               // The deletion took the detail here, so its copy comes back as new.
                               "2 added, 0 updated, 1 deleted, 0 skipped, 0 refused (0/0/0)",
                               {"-1", "2@6", "3@5"}},
                      Scenario{"LaterCopyReplacesTheRowWrittenFirst",
                               {},
                               {project(1, 6), project(1, 7)},
                               {},
                               "1 added, 1 updated, 0 deleted, 0 skipped, 0 refused (0/0/0)",
                               {"1@7"}},
                      Scenario{"RowsWrittenFirstGoWhenNoCopyWins",
                               {},
                               {project(1, 5), detail(2, 1, 5)},
                               {{1, 5}},
                               "0 added, 0 updated, 0 deleted, 1 skipped, 1 refused (0/1/0)",
                               {"-1", "-2"}},
                      // The new detail is written at once under the project here; the deletion
                      // record after it takes that project with everything below it, the new row
                      // included, whose copy must still end in the table.
                      Scenario{"DeletionAfterANewDetailUnderIt",
                               {project(1, 5)},
                               {detail(2, 1, 6), project(1, 7)},
                               {{1, 6}},
                               "2 added, 0 updated, 1 deleted, 0 skipped, 0 refused (0/0/0)",
                               {"1@7", "2@6"}},
                      // The copy of the detail is older than the detail here, so nothing of it is
                      // kept; the deletion record after it takes the detail here with its
                      // project, and the copy comes back as new: its data is read again.
                      Scenario{"DeletionMakesAnOlderCopyWin",
                               {project(1, 5), detail(2, 1, 5)},
                               {detail(2, 1, 4), project(1, 7)},
                               {{1, 6}},
                               "2 added, 0 updated, 1 deleted, 0 skipped, 0 refused (0/0/0)",
                               {"1@7", "2@4"}},
                      // Note 4 is written first under note 1, which ends as no copy; its winner
                      // is a project, and note 3 is written under it: the row of note 1 must not
                      // take them along when it goes.
                      Scenario{"ARowWrittenFirstUnderAnotherParent",
                               {},
                               {project(1, 5), detail(4, 1, 1), project(4, 3), detail(3, 4, 5)},
                               {{1, 5}},
                               "2 added, 0 updated, 0 deleted, 2 skipped, 0 refused (0/0/0)",
                               {"-1", "4@3", "3@5"}}),
    testing::ByName());

// Covers an earlier time in the file (5 stays over 4), a later one (6 replaces 5) and two records
// of a note not yet recorded (2 wins over 1). The whole listing is compared, so a stray note row
// would fail it too.
TEST_F(ExchangeMerge, RecordsDeletionsKeepingTheLaterTime) {
  SqliteFile(file_).exec("INSERT INTO sync_tombstones VALUES ('" + note_id(1) + "', '" +
                         minute_time(5) + "'), ('" + note_id(2) + "', '" + minute_time(5) + "')");
  const auto summary = merge(
      exchange_text(Json::array(), Json::array({tombstone_json(note_id(1), minute_time(4)),
                                                tombstone_json(note_id(2), minute_time(6)),
                                                tombstone_json(note_id(3), minute_time(1)),
                                                tombstone_json(note_id(3), minute_time(2))})));
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(all_rows(file_),
            (std::vector<std::string>{"tombstone " + note_id(1) + " " + minute_time(5),
                                      "tombstone " + note_id(2) + " " + minute_time(6),
                                      "tombstone " + note_id(3) + " " + minute_time(2)}));
}

// Two records fail on their fields and two on their time, which gives 2/0/2; the one good project
// is still added, so refused records do not stop a merge.
TEST_F(ExchangeMerge, CountsTheRefusedRecordsByReason) {
  // The bare 7 stands where a note object belongs and counts under bad fields.
  Json notes = Json::array({project(1, 5).json(), project(2, 5).json(), 7});
  // kNow plus one day is 10:00:00.000 on March 3, so this is one millisecond past the limit.
  notes[1]["updatedAt"] = "2026-03-03T10:00:00.001Z";
  // The deletion record is past the limit by the same millisecond; the empty object has neither an
  // id nor a time.
  Json tombstones =
      Json::array({tombstone_json(note_id(3), "2026-03-03T10:00:00.001Z"), Json::object()});
  const auto summary = merge(exchange_text(notes, tombstones));
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(testing::summary_line(summary.value()),
            "1 added, 0 updated, 0 deleted, 0 skipped, 4 refused (2/0/2)");
}

// The file would change every kind of row if it went through: notes 1 to 20 updated, 21 to 40
// added, note 3 deleted and the recorded deletion of note 90 moved to a later time. Any part left
// behind by a failed merge therefore shows in the listing.
TEST_F(ExchangeMerge, AFailureLeavesEverythingAsItWas) {
  for (int n = 1; n <= 20; ++n) keep_here(project(n, 5));
  SqliteFile(file_).exec("INSERT INTO sync_tombstones VALUES ('" + note_id(90) + "', '" +
                         minute_time(5) + "')");
  const auto before = all_rows(file_);
  Json notes = Json::array();
  for (int n = 1; n <= 40; ++n) notes.push_back(project(n, 6).json());
  const Json tombstones = Json::array(
      {tombstone_json(note_id(3), minute_time(7)), tombstone_json(note_id(90), minute_time(9))});
  // The cut takes just the last three characters, so the parse error comes when nearly the whole
  // text has been read.
  const std::string whole = exchange_text(notes, tombstones);
  std::string other_kind = whole;
  // The 7 is the length of the name with its two quotes. If the text did not hold it, find would
  // give npos and replace would throw.
  other_kind.replace(other_kind.find("\"Kelvo\""), 7, "\"Inny\"");
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() - 3), "[json.exception.parse_error"},
      {"another kind", other_kind, std::string(kUnsupportedExchangeFile)},
  };
  // The database is not set up again between the cases, so the second one also depends on the
  // first having left it alone.
  for (const auto& c : cases) {
    const auto summary = merge(c.text);
    ASSERT_FALSE(summary) << c.name;
    // Only the start is compared, since the rest of a parse error tells details of the place in
    // the text.
    EXPECT_TRUE(summary.error().starts_with(c.error)) << c.name << ": " << summary.error();
    EXPECT_EQ(all_rows(file_), before) << c.name;
  }
}

TEST_F(ExchangeMerge, FailsWhenAnotherProgramHoldsTheDatabase) {
  keep_here(project(1, 5));
  const auto before = all_rows(file_);
  SqliteFile other(file_);
  // Takes the write lock at once and keeps it, while the merge runs on a second connection to the
  // same file.
  other.exec("BEGIN IMMEDIATE");
  auto connection = DatabaseConnection::open(file_);
  ASSERT_TRUE(connection);
  // Waits 10 ms for the lock, so the test does not sit through a longer timeout. It is set per
  // connection, which is why the test opens its own and does not call merge().
  sqlite3_busy_timeout(connection.value().handle(), 10);
  const auto summary = merge_exchange_file(
      connection.value().handle(),
      write(exchange_text(Json::array({project(2, 5).json()}), Json::array())), progress_, kNow);
  ASSERT_FALSE(summary);
  // Code 5 is SQLITE_BUSY, the lock not given in time.
  EXPECT_TRUE(summary.error().starts_with("error returned from database: (code: 5)"))
      << summary.error();
  // Releases the lock without a change of its own, so any difference from `before` would come from
  // the merge.
  other.exec("ROLLBACK");
  EXPECT_EQ(all_rows(file_), before);
}

TEST_F(ExchangeMerge, FailsWhenTheDiskIsFull) {
  keep_here(project(1, 5));
  const auto before = all_rows(file_);
  Json notes = Json::array();
  NoteRecord big = project(2, 5);
  big.body = std::string(4000, 'x');
  // One record is reused with a new id each time. The 399 bodies of 4000 characters come to about
  // 1.6 MB, far more than eight pages can take, so the merge must run out of room partway.
  for (int n = 2; n <= 400; ++n) {
    big.id = note_id(n);
    notes.push_back(big.json());
  }
  auto connection = DatabaseConnection::open(file_);
  ASSERT_TRUE(connection);
  // The file may grow by a few pages only, as on a disk with no room left.
  SqliteFile probe(file_);
  // The limit is counted from the present size, so it holds however many pages the migrations and
  // the first note fill.
  const int pages = std::stoi(probe.scalar("PRAGMA page_count"));
  // SQLite keeps this limit for the connection, not in the file, so it has to be set on the very
  // one the merge uses.
  ASSERT_TRUE(connection.value().execute("PRAGMA max_page_count = " + std::to_string(pages + 8),
                                         Json::array()));
  const auto summary = merge_exchange_file(
      connection.value().handle(), write(exchange_text(notes, Json::array())), progress_, kNow);
  ASSERT_FALSE(summary);
  // Code 13 is SQLITE_FULL, which SQLite also gives when the page limit is reached.
  EXPECT_TRUE(summary.error().starts_with("error returned from database: (code: 13)"))
      << summary.error();
  EXPECT_EQ(all_rows(file_), before);
}

// The rows and the first file are chosen to force a second pass: the copy of note 2 at minute 4
// loses to the row at 5, then the deletion of note 1 takes that row, and the copy wins after all.
TEST_F(ExchangeMerge, RefusesAFileThatChangedBeforeItsSecondPass) {
  keep_here(project(1, 5));
  keep_here(detail(2, 1, 5));
  const auto before = all_rows(file_);
  const Json tombstones = Json::array({tombstone_json(note_id(1), minute_time(6))});
  const std::string first =
      exchange_text(Json::array({detail(2, 1, 4).json(), project(1, 7).json()}), tombstones);
  // Each second text differs in one way: note 2 at minute 3 where it was at 4, project 1 missing,
  // or a project 3 that the first pass did not meet.
  const struct {
    const char* name;
    std::string second;  // the file as the second pass finds it
  } cases[] = {
      {"another time",
       exchange_text(Json::array({detail(2, 1, 3).json(), project(1, 7).json()}), tombstones)},
      {"a copy less", exchange_text(Json::array({detail(2, 1, 4).json()}), tombstones)},
      {"a copy more", exchange_text(Json::array({detail(2, 1, 4).json(), project(1, 7).json(),
                                                 project(3, 7).json()}),
                                    tombstones)},
  };
  for (const auto& c : cases) {
    // Writes the first text again, as the case before left its second text at this path.
    const fs::path source = write(first);
    int reads = 0;
    auto connection = DatabaseConnection::open(file_);
    ASSERT_TRUE(connection);
    const auto summary = merge_exchange_reading(
        connection.value().handle(),
        [&](std::string_view latest, ExchangeRecordSink& sink) {
          // The swap happens before the second reading opens the file, so that pass sees the new
          // text from its start.
          if (++reads == 2) testing::write_file(source, c.second);
          return read_exchange_file(source, latest, sink);
        },
        progress_, kNow);
    // Shows that the swap took place: with a single pass the second text would never be written
    // and the case would prove nothing.
    EXPECT_EQ(reads, 2) << c.name;
    ASSERT_FALSE(summary) << c.name;
    EXPECT_EQ(summary.error(), "the exchange file changed while it was being merged") << c.name;
    EXPECT_EQ(all_rows(file_), before) << c.name;
  }
}

// The progress as each pass finds it: the records done and, once the file is read, their
// count; nothing when no merge runs.
TEST_F(ExchangeMerge, TellsItsProgress) {
  // These two rows, with the older copy of note 2 and the deletion of note 1 in the file, make the
  // merge read the file twice, so there are two moments to look at.
  keep_here(project(1, 5));
  keep_here(detail(2, 1, 5));
  // Three entries under notes and one deletion record make four records; the bare 7 is refused but
  // still counts as done.
  const fs::path source =
      write(exchange_text(Json::array({detail(2, 1, 4).json(), project(1, 7).json(), 7}),
                          Json::array({tombstone_json(note_id(1), minute_time(6))})));
  std::vector<std::string> seen;
  auto connection = DatabaseConnection::open(file_);
  ASSERT_TRUE(connection);
  EXPECT_FALSE(progress_.snapshot());
  const auto summary = merge_exchange_reading(
      connection.value().handle(),
      [&](std::string_view latest, ExchangeRecordSink& sink) {
        // Taken before the reading starts, so the first entry shows a merge under way with no
        // total yet, and the second shows where the first pass ended.
        const auto now = progress_.snapshot();
        seen.push_back(!now ? "none"
                            : std::to_string(now->done) + " of " +
                                  (now->total ? std::to_string(*now->total) : "?"));
        return read_exchange_file(source, latest, sink);
      },
      progress_, kNow);
  ASSERT_TRUE(summary) << summary.error();
  EXPECT_EQ(seen, (std::vector<std::string>{"0 of ?", "4 of 4"}));
  // The snapshot is empty again once the merge has returned, as it was before the start.
  EXPECT_FALSE(progress_.snapshot());
}

// The command through the router: it takes the grant of the open dialog, answers the summary, and
// merge_progress answers null when no merge runs.
TEST(MergeExchangeFileCommand, MergesTheChosenFileOnTheAppsConnection) {
  TempHome home;
  SqlBridge bridge(
      {{testing::kelvo_app().database.identity, testing::kelvo_app().database.migrations}},
      testing::app_data_dir);
  ASSERT_TRUE(bridge.preload({testing::kelvo_app().database.identity}));
  ScriptedDialogs dialogs;
  HostRouter router(testing::kelvo_app(), bridge, dialogs);
  // Turns the router's callback into a plain return value by waiting for it. The handler must
  // answer exactly once: with no answer the wait would not end, and a second set_value would
  // throw. The promise is local, so the wait also keeps it alive until the answer is in.
  const auto call = [&](const std::string& name, nlohmann::json args) {
    std::promise<Result<Json>> answer;
    router.route(HostRequest{name, std::move(args), "main"},
                 [&](Result<Json> result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
  };
  const fs::path source = home.root() / "plik.kelvo";
  NoteRecord note = project(1, 0);
  // The command is given no clock by the test, so the note gets a time long past, which cannot
  // fall under the rule for records from the future.
  note.updated_at = "2020-01-01T00:00:00.000Z";
  testing::write_file(source, exchange_text(Json::array({note.json()}), Json::array()));
  const std::string path = source.string();

  // The file is there and well formed; what is lacking is its choice in the dialog, and the error
  // says so in Polish.
  const auto refused = call("merge_exchange_file", {{"source", path}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Ten plik nie został wybrany w oknie dialogowym Kelvo.");

  // The scripted dialog answers with this path, and the open command that returns it is what
  // grants the file to the merge.
  dialogs.queue_answers({path});
  ASSERT_TRUE(call("plugin:dialog|open", {{"options", nlohmann::json::object()}}));
  // The same call as the refused one, so the dialog in between is the only difference.
  const auto merged = call("merge_exchange_file", {{"source", path}});
  ASSERT_TRUE(merged) << merged.error();
  // Compares the exact text, so the names of the keys and their order are part of what is checked.
  EXPECT_EQ(merged.value().dump(), R"({"added":1,"updated":0,"deleted":0,"skipped":0,"refused":0,)"
                                   R"("refusals":{"badFields":0,"outsideTree":0,"fromFuture":0}})");
  // Reads back through the same router and bridge, to show that the note is in the database the
  // app itself queries.
  const auto rows = call("plugin:sql|select", {{"db", testing::kelvo_app().database.identity},
                                               {"query", "SELECT id FROM notes"},
                                               {"values", nlohmann::json::array()}});
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(rows.value().dump(), R"([{"id":")" + note_id(1) + R"("}])");

  // A null value is a successful answer here, so the call must succeed first and then hold null.
  const auto progress = call("merge_progress", nlohmann::json::object());
  ASSERT_TRUE(progress) << progress.error();
  EXPECT_TRUE(progress.value().is_null());
}

}  // namespace
}  // namespace kelvo
