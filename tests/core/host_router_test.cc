// HostRouter in-process: the permission check, unknown names, the "invalid args" texts of every
// request family, every request answered on a worker (a copy of a locked database waits there while
// other requests are routed), and per-identity ordering with close.
#include "core/channel/host_router.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "core/app/app_descriptor.h"
#include "core/base/path_text.h"
#include "core/channel/request_table.h"
#include "support/kelvo_database.h"
#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"
#include "testhost/scripted_dialogs.h"

namespace kelvo {
namespace {

using nlohmann::json;
using testing::TempHome;

// Runs a real router and bridge over a temporary home, with scripted answers in place of the
// dialogs. The bridge is given no databases with migrations, so tests that need tables create them
// or prepare a database file first.
class RouterTest : public ::testing::Test {
 protected:
  // Sends one request and blocks until its answer arrives, so two requests are never in flight
  // through it. Tests about ordering or about the answering thread use route() further down.
  Result<Json> call(const std::string& name, json args, const std::string& window = "main") {
    std::promise<Result<Json>> answer;
    router_.route(HostRequest{name, std::move(args), window},
                  [&](Result<Json> result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
  }

  TempHome home_;
  SqlBridge bridge_{{}, testing::app_data_dir};
  ScriptedDialogs dialogs_;
  HostRouter router_{testing::kelvo_app(), bridge_, dialogs_};
};

// One request that must fail and the exact error the page receives. The window is part of the case
// because permissions are granted per window.
struct Refusal {
  friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* request;
  json args;
  const char* window;
  std::string error;
};

class RouterRefusal : public RouterTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RouterRefusal, AnswersTheBoundaryText) {
  auto answer = call(GetParam().request, GetParam().args, GetParam().window);
  // Stops here if the request succeeded, since there would be no error to compare; the dump shows
  // what was answered instead.
  ASSERT_FALSE(answer.ok()) << answer.value().dump();
  EXPECT_EQ(answer.error(), GetParam().error);
}

// An explicit empty object: a bare `{}` passed as a json argument would be null, not an object
// without keys.
const json kEmpty = json::object();

// The cases also pin the order of the checks. "other_window" sends no arguments and still gets the
// permission text, so permission comes before arguments. "missing_values" names a database that is
// not loaded and gets the argument text, so arguments come before the database. The NUL cases
// answer no dialog and still get the NUL text, so that check comes before the grant. Strings with
// a NUL are built with a length, because the constructor without one stops at the first NUL.
// Service requests are named in argument errors by their last part, `execute` and not
// `plugin:sql|execute`.
INSTANTIATE_TEST_SUITE_P(
    , RouterRefusal,
    ::testing::Values(
        Refusal{"other_window", "plugin:sql|select", kEmpty, "other",
                "Command plugin:sql|select not allowed by ACL"},
        Refusal{"unlisted_service", "plugin:fs|read_file", kEmpty, "main",
                "Command plugin:fs|read_file not allowed by ACL"},
        Refusal{"unknown_command", "delete_everything", kEmpty, "main",
                "Command delete_everything not found"},
        Refusal{"missing_source", "read_text_file", kEmpty, "main",
                "invalid args `source` for command `read_text_file`: command read_text_file "
                "missing required key source"},
        Refusal{"integer_source",
                "read_text_file",
                {{"source", 5}},
                "main",
                "invalid args `source` for command `read_text_file`: invalid type: integer `5`, "
                "expected a string"},
        Refusal{"null_source",
                "import_database",
                {{"source", nullptr}},
                "main",
                "invalid args `source` for command `import_database`: invalid type: null, "
                "expected a string"},
        Refusal{"missing_contents",
                "write_text_file",
                {{"destination", "x"}},
                "main",
                "invalid args `contents` for command `write_text_file`: command write_text_file "
                "missing required key contents"},
        Refusal{"boolean_destination",
                "export_database",
                {{"destination", true}},
                "main",
                "invalid args `destination` for command `export_database`: invalid type: boolean "
                "`true`, expected a string"},
        // Every system call would take the path only up to the NUL byte.
        Refusal{"nul_in_read_source",
                "read_text_file",
                {{"source", std::string("a.kelvo\0.txt", 13)}},
                "main",
                "Ścieżka pliku zawiera niedozwolony znak NUL."},
        Refusal{"nul_in_write_destination",
                "write_text_file",
                {{"destination", std::string("a.kelvo\0.txt", 13)}, {"contents", "x"}},
                "main",
                "Ścieżka pliku zawiera niedozwolony znak NUL."},
        Refusal{"nul_in_export_destination",
                "export_database",
                {{"destination", std::string("a.db\0.txt", 10)}},
                "main",
                "Ścieżka pliku zawiera niedozwolony znak NUL."},
        Refusal{"nul_in_import_source",
                "import_database",
                {{"source", std::string("a.db\0.txt", 10)}},
                "main",
                "Ścieżka pliku zawiera niedozwolony znak NUL."},
        Refusal{"missing_values",
                "plugin:sql|execute",
                {{"db", "sqlite:kelvo.db"}, {"query", "SELECT 1"}},
                "main",
                "invalid args `values` for command `execute`: command execute missing required "
                "key values"},
        Refusal{"text_values",
                "plugin:sql|select",
                {{"db", "sqlite:kelvo.db"}, {"query", "SELECT 1"}, {"values", "a\"b"}},
                "main",
                "invalid args `values` for command `select`: invalid type: string \"a\\\"b\", "
                "expected a sequence"},
        Refusal{"object_query",
                "plugin:sql|execute",
                {{"db", "sqlite:kelvo.db"}, {"query", kEmpty}, {"values", json::array()}},
                "main",
                "invalid args `query` for command `execute`: invalid type: map, expected a "
                "string"},
        Refusal{"missing_db", "plugin:sql|load", kEmpty, "main",
                "invalid args `db` for command `load`: command load missing required key db"},
        Refusal{"real_db_on_close",
                "plugin:sql|close",
                {{"db", 2.0}},
                "main",
                "invalid args `db` for command `close`: invalid type: floating point `2.0`, "
                "expected a string"},
        Refusal{"missing_options", "plugin:dialog|open", kEmpty, "main",
                "invalid args `options` for command `open`: command open missing required key "
                "options"},
        Refusal{"integer_title",
                "plugin:dialog|save",
                {{"options", {{"title", 5}}}},
                "main",
                "invalid args `options` for command `save`: invalid type: integer `5`, expected a "
                "string"},
        Refusal{"filter_without_name",
                "plugin:dialog|open",
                {{"options", {{"filters", {{{"extensions", {"db"}}}}}}}},
                "main",
                "invalid args `options` for command `open`: missing field `name`"},
        Refusal{"sequence_message",
                "plugin:dialog|message",
                {{"message", json::array()}},
                "main",
                "invalid args `message` for command `message`: invalid type: sequence, expected "
                "a string"},
        Refusal{"missing_message", "plugin:dialog|confirm", kEmpty, "main",
                "invalid args `message` for command `confirm`: command confirm missing required "
                "key message"},
        Refusal{"not_loaded",
                "plugin:sql|select",
                {{"db", "sqlite:kelvo.db"}, {"query", "SELECT 1"}, {"values", json::array()}},
                "main",
                "database sqlite:kelvo.db not loaded"},
        Refusal{"close_not_loaded",
                "plugin:sql|close",
                {{"db", "sqlite:x.db"}},
                "main",
                "database sqlite:x.db not loaded"}),
    testing::ByName());

TEST_F(RouterTest, APathWithANulByteWritesNothing) {
  // This is the path as a system call would see it, cut at the NUL: note.kelvo instead of
  // note.kelvo, NUL, .txt. The last check looks for this file because it is the one a careless
  // write would create.
  const auto cut = home_.root() / "note.kelvo";
  auto answer =
      call("write_text_file",
           {{"destination", utf8_from_path(cut) + std::string("\0.txt", 5)}, {"contents", "x"}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "Ścieżka pliku zawiera niedozwolony znak NUL.");
  EXPECT_FALSE(std::filesystem::exists(cut));
}

// The reply of `request`, and the thread that gave it.
struct Answer {
  Result<Json> result;
  std::thread::id thread;
};

// Returns as soon as the router has taken the request, so several can be pending at once. The
// promise is held by a shared pointer because the callback may run after this function has
// returned. The thread id is read inside the callback and so names the thread that answered.
std::future<Answer> route(HostRouter& router, const std::string& name, json args) {
  auto answer = std::make_shared<std::promise<Answer>>();
  router.route({name, std::move(args), "main"}, [answer](Result<Json> result) {
    answer->set_value({std::move(result), std::this_thread::get_id()});
  });
  return answer->get_future();
}

bool answered(const std::future<Answer>& answer) {
  // A wait of zero seconds only polls: it tells whether the answer is there already and never
  // blocks the test.
  return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TEST_F(RouterTest, TextFilesAnswerOnAWorker) {
  const auto path = utf8_from_path(home_.root() / "note.txt");
  // Two answers with the same path, one for the save dialog and one for the open dialog, consumed
  // in that order.
  dialogs_.queue_answers({path, path});
  ASSERT_TRUE(call("plugin:dialog|save", {{"options", kEmpty}}));
  // The text holds letters that take two bytes in UTF-8, so the round trip also shows that the
  // encoding survives.
  Answer written =
      route(router_, "write_text_file", {{"destination", path}, {"contents", "zażółć"}}).get();
  EXPECT_EQ(written.result.value(), nullptr);
  EXPECT_NE(written.thread, std::this_thread::get_id());
  // The save dialog allowed only the write; the read needs an open dialog for the same path.
  ASSERT_TRUE(call("plugin:dialog|open", {{"options", kEmpty}}));
  Answer read = route(router_, "read_text_file", {{"source", path}}).get();
  EXPECT_EQ(read.result.value(), "zażółć");
  EXPECT_NE(read.thread, std::this_thread::get_id());
}

// A copy or an import of kelvo.db while another program holds it locked: either it is released
// while the command waits (within SQLite's busy timeout), or it is held past that timeout.
struct LockedCopy {
  friend void PrintTo(const LockedCopy& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* command;
  // True: the test drops the lock once the command is seen waiting, and the command then succeeds.
  // False: the lock stays until the answer has come, so the command runs into the timeout.
  bool released_while_waiting;
  std::string error;  // empty: the command succeeds
};

class CopyOfALockedDatabase : public RouterTest,
                              public ::testing::WithParamInterface<LockedCopy> {};

TEST_P(CopyOfALockedDatabase, WaitsOnAWorkerWhileOtherRequestsAreRouted) {
  const LockedCopy& copy = GetParam();
  const bool exports = std::string(copy.command) == "export_database";
  // The row ids carry the given prefix and the counts differ, 50 and 60, so the checks at the end
  // can tell the old data from the imported.
  testing::kelvo_database(home_.database(), "current", 50);
  const auto source = testing::kelvo_database(home_.root() / "source.db", "imported", 60);
  const auto destination = home_.root() / "kopia.db";
  const auto chosen = utf8_from_path(exports ? destination : source);
  dialogs_.queue_answers({chosen});
  ASSERT_TRUE(call(exports ? "plugin:dialog|save" : "plugin:dialog|open", {{"options", kEmpty}}));
  // Taken before the lock and compared after it is gone, so files that SQLite keeps beside a
  // locked database do not enter the comparison.
  const auto before = testing::everything_below(home_.root());

  // Held in an optional so that the connection, and its lock with it, can be closed at a chosen
  // moment.
  std::optional<testing::SqliteFile> other(std::in_place, home_.database());
  // BEGIN EXCLUSIVE alone still lets others read a database in WAL mode; the exclusive locking
  // mode shuts readers out there as well, so even a plain copy has to wait.
  other->exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM notes");
  auto pending = route(router_, copy.command, {{exports ? "destination" : "source", chosen}});
  // Run on the routing thread, the command would have answered before route() returned: the lock
  // outlasts no busy timeout that early.
  EXPECT_FALSE(answered(pending));
  // A request for another database gets its normal answer while the copy is still waiting, so the
  // wait holds up neither the router nor the other identities.
  EXPECT_EQ(call("plugin:sql|select",
                 {{"db", "sqlite:x.db"}, {"query", "SELECT 1"}, {"values", json::array()}})
                .error(),
            "database sqlite:x.db not loaded");
  EXPECT_EQ(call("unknown", kEmpty).error(), "Command unknown not found");
  // Checked again after the two answers above: the command was pending the whole time, so they
  // were really given during its wait and not after it.
  EXPECT_FALSE(answered(pending));
  // Closing the connection rolls back its open transaction and frees the database, and the waiting
  // command can go on.
  if (copy.released_while_waiting) other.reset();
  // When the lock is held, this returns only after SQLite's busy timeout has run out, so those
  // cases take that long.
  Answer answer = pending.get();
  // Ends the lock in the held cases before the files are looked at; where it was released above,
  // the optional is already empty and this does nothing.
  other.reset();

  EXPECT_NE(answer.thread, std::this_thread::get_id());
  if (!copy.error.empty()) {
    ASSERT_FALSE(answer.result.ok());
    EXPECT_EQ(answer.result.error(), copy.error);
    // A failed command must leave no half-written copy or backup behind, and the databases must be
    // as they were.
    EXPECT_EQ(testing::everything_below(home_.root()), before);
    return;
  }
  ASSERT_TRUE(answer.result.ok()) << answer.result.error();
  // Opened on a new connection, so the checks see what is in the file and not the state of the
  // command's own connection.
  testing::SqliteFile live(home_.database());
  EXPECT_EQ(live.scalar("PRAGMA integrity_check"), "ok");
  if (exports) {
    EXPECT_EQ(testing::SqliteFile(destination).scalar("SELECT count(*) FROM notes"), "50");
  } else {
    // After an import the live database holds the 60 imported notes, and the answer is the path of
    // a backup that still holds the 50 former ones.
    EXPECT_EQ(live.scalar("SELECT count(*) FROM notes WHERE id LIKE 'imported-%'"), "60");
    EXPECT_EQ(testing::SqliteFile(path_from_utf8(answer.result.value().get<std::string>()))
                  .scalar("SELECT count(*) FROM notes WHERE id LIKE 'current-%'"),
              "50");
  }
}

// "database is locked" is SQLite's own message, behind the Polish text of the step that failed.
// For the held import that step is the backup of the current database, so it gives up before
// anything is replaced.
INSTANTIATE_TEST_SUITE_P(
    , CopyOfALockedDatabase,
    ::testing::Values(LockedCopy{"export_released", "export_database", true, ""},
                      LockedCopy{"import_released", "import_database", true, ""},
                      LockedCopy{"export_held", "export_database", false,
                                 "Nie udało się zapisać kopii danych: database is locked"},
                      LockedCopy{"import_held", "import_database", false,
                                 "Nie udało się wykonać kopii obecnej bazy: database is locked"}),
    testing::ByName());

// The page closes its connection, then sends the import, then loads the database again: the
// import runs on the database's own strand, after the close and before the load.
TEST_F(RouterTest, ImportRunsBetweenThePagesCloseAndItsNextLoad) {
  // Five notes in the current database and seven in the imported one: the final count tells which
  // of them the last load opened.
  testing::kelvo_database(home_.database(), "current", 5);
  const auto source = testing::kelvo_database(home_.root() / "source.db", "imported", 7);
  dialogs_.queue_answers({utf8_from_path(source)});
  ASSERT_TRUE(call("plugin:dialog|open", {{"options", kEmpty}}));
  // Loaded first so that the page's close has an open connection to end; closing a database that
  // was never loaded is an error.
  ASSERT_TRUE(call("plugin:sql|load", {{"db", "sqlite:kelvo.db"}}).ok());
  // The four requests are sent without waiting for an answer in between, so only the strand keeps
  // them in order. Waiting for each in turn would prove nothing.
  auto closed = route(router_, "plugin:sql|close", {{"db", "sqlite:kelvo.db"}});
  auto imported = route(router_, "import_database", {{"source", utf8_from_path(source)}});
  auto loaded = route(router_, "plugin:sql|load", {{"db", "sqlite:kelvo.db"}});
  auto counted = route(router_, "plugin:sql|select",
                       {{"db", "sqlite:kelvo.db"},
                        {"query", "SELECT count(*) AS n FROM notes"},
                        {"values", json::array()}});
  EXPECT_EQ(closed.get().result.value(), true);
  EXPECT_TRUE(imported.get().result.ok());
  EXPECT_TRUE(loaded.get().result.ok());
  // Seven means the load came after the import; five would mean it had overtaken it and opened the
  // former database.
  EXPECT_EQ(counted.get().result.value(), Json::parse(R"([{"n":7}])"));
}

TEST_F(RouterTest, ServiceThatGrantsAnUnknownRequestAnswersNotFound) {
  AppDescriptor permissive = make_app_descriptor(service_request_names());
  // The table allows two names that the services do not know, so both pass the permission check
  // and reach the lookup by name. Without the grant they would get the "not allowed by ACL" text,
  // as the case "unlisted_service" does.
  permissive.permissions = PermissionTable({{"main", {"plugin:sql|vacuum", "plugin:dialog|ask"}}});
  HostRouter router(permissive, bridge_, dialogs_);
  for (const std::string name : {"plugin:sql|vacuum", "plugin:dialog|ask"}) {
    std::promise<Result<Json>> answer;
    // Goes around call(), which always sends to the fixture's own router and its stricter
    // permissions.
    router.route({name, kEmpty, "main"}, [&](Result<Json> r) { answer.set_value(std::move(r)); });
    EXPECT_EQ(answer.get_future().get().error(), "Command " + name + " not found");
  }
}

TEST_F(RouterTest, OptionalArgumentsMayBeNull) {
  dialogs_.queue_answers({"/tmp/x.kelvo"});
  // A null title counts as no title, while a number there is refused, as the case "integer_title"
  // shows.
  EXPECT_EQ(
      call("plugin:dialog|save", {{"options", {{"title", nullptr}, {"defaultPath", "a.kelvo"}}}})
          .value(),
      "/tmp/x.kelvo");
  EXPECT_EQ(call("plugin:dialog|message", {{"message", "m"}, {"title", nullptr}}).value(), nullptr);
  // Entry 0 of the log is the save dialog above, entry 1 the message. Its null title was replaced
  // by the app's own before the dialog saw it.
  EXPECT_EQ(dialogs_.log()[1]["args"]["title"], "Kelvo NOTES");
  // A null db means the same as leaving it out: close every database. That answers true even with
  // none open, whereas naming a database that is not loaded is an error.
  EXPECT_EQ(call("plugin:sql|close", {{"db", nullptr}}).value(), true);
}

TEST_F(RouterTest, CloseOfEveryDatabaseWaitsForEachIdentitysEarlierRequests) {
  ASSERT_TRUE(call("plugin:sql|load", {{"db", "sqlite:a.db"}}).ok());
  ASSERT_TRUE(call("plugin:sql|load", {{"db", "sqlite:b.db"}}).ok());
  for (const char* db : {"sqlite:a.db", "sqlite:b.db"}) {
    ASSERT_TRUE(call("plugin:sql|execute",
                     {{"db", db}, {"query", "CREATE TABLE t (n)"}, {"values", json::array()}})
                    .ok());
  }
  constexpr int kInserts = 40;
  // One promise for each request: 0 to 79 for the inserts, 80 for the close, 81 for the select and
  // 82 for the load. The vector gets its full size at once because the callbacks keep references
  // to its elements, which growing it would break.
  std::vector<std::promise<Result<Json>>> answers(2 * kInserts + 3);
  std::size_t next = 0;
  const auto send = [&](const std::string& name, json args) {
    // The capture picks the promise and advances `next` on the test's thread while the request is
    // being sent, so the index follows the order of sending and no worker touches the counter.
    router_.route({name, std::move(args), "main"}, [&promise = answers[next++]](Result<Json> r) {
      promise.set_value(std::move(r));
    });
  };
  // The inserts alternate between the two databases, so both still have work queued when the close
  // arrives.
  for (int i = 0; i < kInserts; ++i) {
    for (const char* db : {"sqlite:a.db", "sqlite:b.db"}) {
      send("plugin:sql|execute",
           {{"db", db}, {"query", "INSERT INTO t VALUES (?)"}, {"values", {i}}});
    }
  }
  // Without a db the close covers both databases, and on each it must wait behind the inserts sent
  // before it.
  send("plugin:sql|close", kEmpty);
  send("plugin:sql|select",
       {{"db", "sqlite:a.db"}, {"query", "SELECT 1"}, {"values", json::array()}});
  send("plugin:sql|load", {{"db", "sqlite:b.db"}});

  // None of the 80 inserts may fail: a close that overtook one would leave it with a closed pool.
  for (int i = 0; i < 2 * kInserts; ++i) EXPECT_TRUE(answers[i].get_future().get().ok()) << i;
  EXPECT_EQ(answers[2 * kInserts].get_future().get().value(), true);
  // The select on a.db was sent after the close and so finds it closed. The text differs from "not
  // loaded": a closed database is still known to the bridge.
  EXPECT_EQ(answers[2 * kInserts + 1].get_future().get().error(),
            "attempted to acquire a connection on a closed pool");
  EXPECT_TRUE(answers[2 * kInserts + 2].get_future().get().ok());
  // The load sent last opened b.db again, and the 40 rows show that each of its inserts was stored
  // before the close.
  EXPECT_EQ(call("plugin:sql|select", {{"db", "sqlite:b.db"},
                                       {"query", "SELECT count(*) AS n FROM t"},
                                       {"values", json::array()}})
                .value(),
            Json::parse(R"([{"n":40}])"));
}

TEST_F(RouterTest, CloseWithoutDbClosesThePreloadedDatabase) {
  // Loaded on the bridge itself, so no routed request has named this database; the close without a
  // db must still find it.
  ASSERT_TRUE(bridge_.load("sqlite:kelvo.db").ok());  // opened directly, as the start-up does
  EXPECT_EQ(call("plugin:sql|close", kEmpty).value(), true);
  // The closed pool text proves that the close reached this database; had it not been known at
  // all, the answer would be "not loaded".
  EXPECT_EQ(call("plugin:sql|select",
                 {{"db", "sqlite:kelvo.db"}, {"query", "SELECT 1"}, {"values", json::array()}})
                .error(),
            "attempted to acquire a connection on a closed pool");
}

TEST_F(RouterTest, OpenWithoutMultipleAnswersWhatTheDialogChose) {
  // The null stands for a dialog the user cancelled. It reaches the page as a null value and not
  // as an error.
  dialogs_.queue_answers({nullptr, "/home/u/a.db"});
  const json options = {{"options", {{"multiple", false}, {"directory", false}}}};
  EXPECT_EQ(call("plugin:dialog|open", options).value(), nullptr);
  // A single choice comes back as plain text, without an array around it.
  EXPECT_EQ(call("plugin:dialog|open", options).value(), "/home/u/a.db");
  // Both queued answers are used up by now, and a confirm with nothing queued answers false.
  EXPECT_EQ(call("plugin:dialog|confirm", {{"message", "?"}}).value(), false);
}

}  // namespace
}  // namespace kelvo
