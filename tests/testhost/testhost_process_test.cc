// The real kelvo-testhost process: its start-up (ready line, status 101 failures), the order of
// answers for one database identity, the closed pool, the page's SQL kept to its own file, and its
// own test requests.
#include "support/testhost_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

#include "core/base/path_text.h"
#include "core/database/migrations.h"
#include "support/confinement_cases.h"
#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/system_errors.h"
#include "support/temp_home.h"
#ifdef _WIN32
#include "core/system/file_handle_windows.h"
#endif

namespace kelvo {
namespace {

using nlohmann::json;
using testing::SqliteFile;
using testing::system_error_text;
using testing::SystemFailure;
using testing::TempHome;
using testing::TestHost;
using testing::with_outside;

// Builds a request for the app's own database. For example, sql(2, "select", "SELECT 1") has the
// name "plugin:sql|select" and an empty `values` list; no window is named, so a test that needs
// one adds it.
json sql(int id, const char* request, std::string query, json values = json::array()) {
  return {{"id", id},
          {"name", std::string("plugin:sql|") + request},
          {"args", {{"db", "sqlite:kelvo.db"}, {"query", std::move(query)}, {"values", values}}}};
}

// Has the user choose the path of a file command's `args` in the dialog that the page asks before
// `command` (a save dialog before a write, an open dialog before a read), which grants it.
void choose_for(TestHost& host, int id, const std::string& command, const json& args) {
  // The two writing commands carry their path under "destination"; any other command is taken for
  // a reading one and must have "source", or `at` throws.
  const bool writes = command == "write_text_file" || command == "export_database";
  const json path = args.at(writes ? "destination" : "source");
  // The answer has to be queued before the dialog is asked, because the dialog takes the next
  // scripted answer. Both requests use the id given, so callers pass one apart from their
  // command's id, such as 100 + id.
  host.call(
      {{"id", id}, {"name", "testhost|dialogs"}, {"args", {{"answers", json::array({path})}}}});
  EXPECT_EQ(host.call({{"id", id},
                       {"name", writes ? "plugin:dialog|save" : "plugin:dialog|open"},
                       {"args", {{"options", json::object()}}}}),
            json({{"id", id}, {"ok", path}}));
}

TEST(Testhost, AnnouncesReadyAndExitsZeroAtEndOfInput) {
  TempHome home;
  TestHost host;
  EXPECT_EQ(host.read(), json({{"ready", true}}));
  // No request has been sent yet, so the file can only come from the start-up itself, which makes
  // it before the ready line.
  EXPECT_TRUE(std::filesystem::exists(home.database()));
  EXPECT_EQ(host.wait(), 0);
}

// One way to spoil a start: `prepare` changes the home folder before the host runs, and
// `error_start` is the beginning of the reason expected for it. PrintTo makes GoogleTest show the
// case's name instead of the object's bytes.
struct StartupFailure {
  friend void PrintTo(const StartupFailure& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::function<void(const TempHome&)> prepare;
  std::string error_start;
};

class TesthostStartupFailure : public ::testing::TestWithParam<StartupFailure> {};

// The reason goes to standard error first; then the shell is given the box's text (which this
// shell writes after it).
TEST_P(TesthostStartupFailure, ExitsWith101BeforeReadyAndReportsTheReason) {
  TempHome home;
  // Must come before the TestHost, whose process opens the data folder and the database as it
  // starts.
  GetParam().prepare(home);
  TestHost host;
  // No value means that the output ended without a line, so the ready line was never written.
  EXPECT_EQ(host.read(), std::nullopt);
  EXPECT_EQ(host.wait(), 101);
  std::string error = host.error_output();
  std::erase(error, '\r');  // Windows' text mode
  const std::string reason = "error while running Kelvo: " + GetParam().error_start;
  // rfind with position 0 can match only at the very start, so this is a prefix test: nothing may
  // be written ahead of the reason.
  EXPECT_EQ(error.rfind(reason, 0), 0u) << error;
  // The leading line break requires the box's text to begin on a line of its own, after the
  // reason. The same reason has to appear a second time, behind "Szczegóły: ".
  EXPECT_NE(error.find("\nKelvo nie może wystartować.\nSzczegóły: " + GetParam().error_start),
            std::string::npos)
      << error;
  EXPECT_EQ(error.back(), '\n');
}

// The first argument is left empty, so the suite's name gets no prefix. The leading colons matter
// in this file: inside kelvo, plain `testing` is the project's own namespace, not GoogleTest's.
INSTANTIATE_TEST_SUITE_P(
    , TesthostStartupFailure,
    ::testing::Values(
        StartupFailure{"data_folder_is_a_file",
                       [](const TempHome& home) { testing::write_file(home.root() / "data", ""); },
                       system_error_text(SystemFailure::folder_is_a_file)},
        StartupFailure{"file_is_not_a_database",
                       [](const TempHome& home) {
                         // The content must not be empty: SQLite takes an empty file for a new
                         // database, while 4096 bytes without its header give code 26.
                         testing::write_file(home.database(), std::string(4096, 'x'));
                       },
                       "error returned from database: (code: 26) file is not a database"},
        StartupFailure{"modified_migration",
                       [](const TempHome& home) {
                         // The table says that version 1 has already run, with a checksum that the
                         // host's own migration 1 does not have, so the start stops instead of
                         // running it again. `db` goes out of scope before the host opens the
                         // file.
                         SqliteFile db(home.database());
                         db.exec(
                             "CREATE TABLE _kelvo_migrations (version BIGINT PRIMARY KEY, "
                             "description TEXT NOT NULL, installed_on TIMESTAMP NOT NULL "
                             "DEFAULT CURRENT_TIMESTAMP, success BOOLEAN NOT NULL, checksum "
                             "BLOB NOT NULL, execution_time BIGINT NOT NULL);"
                             "INSERT INTO _kelvo_migrations (version, description, success, "
                             "checksum, execution_time) VALUES (1, 'x', 1, zeroblob(48), 1)");
                       },
                       "migration 1 was previously applied but has been modified"}),
    testing::ByName());

TEST(Testhost, RequestsOfOneDatabaseRunInArrivalOrder) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  constexpr int kInserts = 60;
  // AUTOINCREMENT numbers rows from 1 in the order they are inserted, while `at` holds the sending
  // index from 0. So n = at + 1 holds for every row only if arrival order was kept: the insert
  // sent third has at 2 and must get n 3.
  host.send(sql(0, "execute", "CREATE TABLE seq (n INTEGER PRIMARY KEY AUTOINCREMENT, at REAL)"));
  // The transaction is opened and committed by requests of their own, so each insert has to run
  // between the two and on the same connection.
  host.send(sql(1, "execute", "BEGIN IMMEDIATE TRANSACTION"));
  // Everything is sent before the first answer is read, so requests can pile up in the host;
  // sending one and waiting for it would prove nothing about order.
  for (int i = 0; i < kInserts; ++i)
    host.send(sql(100 + i, "execute", "INSERT INTO seq (at) VALUES (?)", {i}));
  host.send(sql(2, "execute", "COMMIT"));
  host.send(sql(3, "select", "SELECT count(*) AS n, sum(n = at + 1) AS in_order FROM seq"));
  // Ends the host's input, so that it exits after the last answer and the reading loop below comes
  // to an end.
  host.close_input();

  // Kept by id, so the checks don't depend on the order in which the answers arrive.
  std::map<int, json> answers;
  while (auto answer = host.read()) answers[(*answer)["id"].get<int>()] = *answer;
  EXPECT_EQ(host.wait(), 0);
  // Ids 0 to 3 and 100 to 159 make 64. The count comes first and is fatal because operator[] below
  // would quietly add a null for a missing answer.
  ASSERT_EQ(answers.size(), kInserts + 4u);
  for (int i = 0; i < kInserts; ++i) {
    // The answer pairs the number of changed rows with the new row's id: the first insert gives
    // [1, 1], the last [1, 60].
    EXPECT_EQ(answers[100 + i], json({{"id", 100 + i}, {"ok", {1, i + 1}}}));
  }
  // SQLite's comparison yields 1 or 0, so the sum counts the rows in their right place, and 60 of
  // 60 means all of them.
  EXPECT_EQ(answers[3]["ok"], json::parse(R"([{"n": 60, "in_order": 60}])"));
}

TEST(Testhost, ClosedPoolRefusesUntilLoadedAgain) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  EXPECT_EQ(host.call({{"id", 1}, {"name", "plugin:sql|close"}, {"args", json::object()}})["ok"],
            true);
  // A query doesn't open the pool again by itself; only the explicit load below does.
  EXPECT_EQ(host.call(sql(2, "select", "SELECT 1 AS one"))["error"],
            "attempted to acquire a connection on a closed pool");
  EXPECT_EQ(
      host.call(
          {{"id", 3}, {"name", "plugin:sql|load"}, {"args", {{"db", "sqlite:kelvo.db"}}}})["ok"],
      "sqlite:kelvo.db");
  EXPECT_EQ(host.call(sql(4, "select", "SELECT 1 AS one"))["ok"], json::parse(R"([{"one": 1}])"));
}

TEST(Testhost, OtherWindowIsRefusedServiceRequestsButNotHostCommands) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  json request = sql(1, "select", "SELECT 1");
  // Only this field differs from a request that would be served, so the refusal can come from
  // nothing else.
  request["window"] = "other";
  EXPECT_EQ(host.call(request)["error"], "Command plugin:sql|select not allowed by ACL");
  const std::string none = utf8_from_path(home.root() / "none");
  const json args = {{"source", none}};
  choose_for(host, 2, "read_text_file", args);
  // The file doesn't exist, so the system's missing-file text shows that the command got as far as
  // opening it: neither the window's name nor the dialog's grant stopped it.
  EXPECT_EQ(
      host.call(
          {{"id", 3}, {"name", "read_text_file"}, {"args", args}, {"window", "other"}})["error"],
      "Nie udało się odczytać pliku: " + system_error_text(SystemFailure::missing_file));
}

TEST(Testhost, ScriptedDialogsAnswerInOrderAndAreLogged) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  // Two answers for the first two dialogs: the confirm takes true, the open dialog takes the path.
  // The later dialogs find the list used up.
  host.call(
      {{"id", 1}, {"name", "testhost|dialogs"}, {"args", {{"answers", {true, "/tmp/a.db"}}}}});
  EXPECT_EQ(host.call({{"id", 2},
                       {"name", "plugin:dialog|confirm"},
                       {"args", {{"message", "Na pewno?"}}}})["ok"],
            true);
  const json filter = {{"name", "Baza SQLite Kelvo"}, {"extensions", {"db", "sqlite", "sqlite3"}}};
  EXPECT_EQ(host.call({{"id", 3},
                       {"name", "plugin:dialog|open"},
                       {"args",
                        {{"options",
                          {{"title", "Importuj dane Kelvo"},
                           {"multiple", false},
                           {"directory", false},
                           {"filters", {filter}}}}}}})["ok"],
            "/tmp/a.db");
  // With no scripted answer left, a confirm counts as declined instead of failing or waiting.
  EXPECT_EQ(
      host.call({{"id", 4}, {"name", "plugin:dialog|confirm"}, {"args", {{"message", "?"}}}})["ok"],
      false);
  EXPECT_EQ(
      host.call(
          {{"id", 5}, {"name", "plugin:dialog|message"}, {"args", {{"message", "Gotowe"}}}})["ok"],
      nullptr);
  // The log keeps the dialogs in the order asked, unanswered ones included, but not the
  // "testhost|" requests. The message was sent without a title and is logged with the default one.
  // Key order within an object plays no part in the comparison.
  EXPECT_EQ(host.call({{"id", 6}, {"name", "testhost|dialog-log"}})["ok"], json::parse(R"([
    {"name": "plugin:dialog|confirm", "args": {"message": "Na pewno?"}},
    {"name": "plugin:dialog|open", "args": {"options": {"filters": [{"name": "Baza SQLite Kelvo",
      "extensions": ["db", "sqlite", "sqlite3"]}], "multiple": false, "directory": false,
      "title": "Importuj dane Kelvo"}}},
    {"name": "plugin:dialog|confirm", "args": {"message": "?"}},
    {"name": "plugin:dialog|message", "args": {"message": "Gotowe", "title": "Kelvo NOTES"}}
  ])"));
}

TEST(Testhost, ServesAssets) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  // The bare root path must lead to the start page, hence the HTML type.
  const json entry = host.call({{"id", 1}, {"name", "testhost|asset"}, {"args", {{"path", "/"}}}});
  EXPECT_EQ(entry["ok"]["mime"], "text/html");
  EXPECT_FALSE(entry["ok"]["base64"].get<std::string>().empty());
  EXPECT_EQ(host.call({{"id", 2}, {"name", "testhost|asset"}, {"args", json::object()}})["error"],
            "invalid args `path` for command `testhost|asset`: command testhost|asset missing "
            "required key path");
}

// The start script served to the browser harness puts the dialog requests behind alert and
// confirm; checked by running it in Node (tests/testhost/start_script_check.js).
TEST(Testhost, StartScriptReplacesAlertAndConfirm) {
  // Asked before anything else, so a machine without Node skips the test without starting a host.
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  const json script = host.call({{"id", 1}, {"name", "testhost|start-script"}});
  const auto file = home.root() / "start-script.js";
  testing::write_file(file, script["ok"].get<std::string>());
  const std::string command = std::string("node ") +
                              KELVO_SOURCE_DIR "/tests/testhost/start_script_check.js " +
                              utf8_from_path(file);
  // The check script's verdict is its exit status; anything but 0 fails the test.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(Testhost, MalformedLineIsAnsweredAndReadingGoesOn) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  host.send("not a request");
  const auto answer = host.read();
  ASSERT_TRUE(answer);
  // No id could be taken from this line, so the answer carries null in its place.
  EXPECT_TRUE((*answer)["id"].is_null());
  EXPECT_TRUE((*answer).contains("error"));
  // Well-formed JSON with a wrong type: the window must be a text.
  host.send({{"id", 9}, {"name", "plugin:sql|close"}, {"window", 5}});
  EXPECT_TRUE(host.read().value().contains("error"));
  // This also shows that the refused close was not carried out, as a closed pool would answer the
  // query with an error.
  EXPECT_EQ(host.call(sql(1, "select", "SELECT 2 AS two"))["ok"], json::parse(R"([{"two": 2}])"));
}

// Paths come from the page as UTF-8 text; a Polish name must reach the file system as it is, not
// widened byte by byte (which Windows' narrow paths would do) nor cut at a byte the system
// dislikes.
TEST(Testhost, PolishFolderAndFileNamesArriveAsTheyAre) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  const std::string name = "Zażółć gęślą jaźń";
  // Nothing makes this folder beforehand; the first write has to create it, under the same name as
  // the files inside.
  const std::string folder = utf8_from_path(home.root()) + "/" + name;
  const std::string text_file = folder + "/" + name + ".kelvo";
  const std::string copy = folder + "/" + name + ".db";
  // Each command gets a choice in a dialog of its own just before it runs, because one choice
  // serves for one command only.
  const auto command = [&](int id, const char* cmd, json args) {
    choose_for(host, 100 + id, cmd, args);
    return host.call({{"id", id}, {"name", cmd}, {"args", std::move(args)}});
  };

  EXPECT_EQ(command(1, "write_text_file", {{"destination", text_file}, {"contents", "żółw"}}),
            json({{"id", 1}, {"ok", nullptr}}));
  EXPECT_EQ(command(2, "read_text_file", {{"source", text_file}}),
            json({{"id", 2}, {"ok", "żółw"}}));
  EXPECT_EQ(command(3, "export_database", {{"destination", copy}}),
            json({{"id", 3}, {"ok", nullptr}}));
  const json imported = command(4, "import_database", {{"source", copy}});
  ASSERT_TRUE(imported["ok"].is_string()) << imported;
  // The import answers with a path of its own, as UTF-8 text, and a file must really be there.
  EXPECT_TRUE(std::filesystem::is_regular_file(path_from_utf8(imported["ok"].get<std::string>())));

  // Whatever SQLite leaves beside the copy, every name in the folder is one the page sent.
  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(home.root() / path_from_utf8(name))) {
    names.push_back(utf8_from_path(entry.path().filename()));
  }
  const std::string listed = ::testing::PrintToString(names);
  EXPECT_EQ(std::count(names.begin(), names.end(), name + ".kelvo"), 1) << listed;
  EXPECT_EQ(std::count(names.begin(), names.end(), name + ".db"), 1) << listed;
  // The dot is part of the prefix, so a side file such as the copy's name with ".db-wal" passes,
  // while a name that was cut short or wrongly widened does not.
  for (const std::string& entry : names) EXPECT_TRUE(entry.starts_with(name + ".")) << entry;
}

// The file commands of the real process open only what the user chose in a dialog, once and for
// that dialog's purpose; every refusal answers the one text and leaves every file as it was.
TEST(Testhost, FileCommandsReachOnlyWhatADialogChose) {
  TempHome home;
  testing::write_file(home.root() / "chosen.kelvo", "wybrany");
  testing::write_file(home.root() / "other.kelvo", "inny");
  testing::write_file(home.root() / "box" / "inside.kelvo", "w środku");
  // It begins like a SQLite file and ends with the byte 0xff, which is not valid in UTF-8. Reading
  // it as text therefore fails on its content, after the grant has been accepted.
  testing::write_file(home.root() / "copy.db", "SQLite format 3\xff");
  TestHost host;
  ASSERT_TRUE(host.read());
  const std::string root = utf8_from_path(home.root());
  // The refusal without an id; the loop below adds each step's own.
  const json refused = {{"error", "Ten plik nie został wybrany w oknie dialogowym Kelvo."}};
  // Dialog steps carry "answer" and command steps carry "args"; the loop tells them apart by that
  // key.
  const auto open = [](const std::string& path) {
    return json({{"name", "plugin:dialog|open"}, {"answer", path}});
  };
  const auto save = [](const std::string& path) {
    return json({{"name", "plugin:dialog|save"}, {"answer", path}});
  };
  const auto read = [](const std::string& source) {
    return json({{"name", "read_text_file"}, {"args", {{"source", source}}}});
  };
  const auto write = [](const std::string& destination) {
    return json({{"name", "write_text_file"},
                 {"args", {{"destination", destination}, {"contents", "nadpisany"}}}});
  };
  const auto export_to = [](const std::string& destination) {
    return json({{"name", "export_database"}, {"args", {{"destination", destination}}}});
  };
  const auto import_from = [](const std::string& source) {
    return json({{"name", "import_database"}, {"args", {{"source", source}}}});
  };
  // Each request with its answer, in the order they are sent; a dialog takes the answer given.
  const std::vector<std::pair<json, json>> steps = {
      {read(root + "/chosen.kelvo"), refused},
      {write(root + "/new/out.kelvo"), refused},
      {export_to(root + "/new/copy.db"), refused},
      {import_from(root + "/copy.db"), refused},
      {open(root + "/chosen.kelvo"), {{"ok", root + "/chosen.kelvo"}}},
      {write(root + "/chosen.kelvo"), refused},
      {export_to(root + "/chosen.kelvo"), refused},
      {read(root + "/chosen.kelvo/../other.kelvo"), refused},
      {read(root + "/box/.//../other.kelvo"), refused},
      {read("chosen.kelvo"), refused},
      {read(root + "/box/../chosen.kelvo"), {{"ok", "wybrany"}}},
      {read(root + "/chosen.kelvo"), refused},
      {open(root + "/copy.db"), {{"ok", root + "/copy.db"}}},
      {read(root + "/copy.db"),
       {{"error",
         "Nie udało się odczytać pliku: stream did not contain "
         "valid UTF-8"}}},
      {import_from(root + "/copy.db"), refused},
      {save(root + "/other.kelvo"), {{"ok", root + "/other.kelvo"}}},
      {read(root + "/other.kelvo"), refused},
      {import_from(root + "/other.kelvo"), refused},
      {save(root + "/box"), {{"ok", root + "/box"}}},
      {write(root + "/box/inside.kelvo"), refused},
      {save(""), {{"ok", ""}}},
      {write(""), refused},
  };
  // Taken once the host is ready, so files made by its start-up are already counted. None of the
  // steps may change anything, not even by making the folder "new" for a refused write.
  const auto before = testing::everything_below(home.root());
  int id = 0;
  // The steps build on each other. The refused write and export leave the grant for chosen.kelvo
  // in place, so the read through box/.. still gets it, and the next read finds it spent. The read
  // of copy.db fails on its bytes yet uses up its grant, so the import after it is refused. Saving
  // to "box" grants nothing inside that folder, and an empty answer grants nothing at all.
  for (const auto& [step, answer] : steps) {
    ++id;
    json request = {
        {"id", id}, {"name", step["name"]}, {"args", step.value("args", json::object())}};
    if (step.contains("answer")) {
      host.call({{"id", id},
                 {"name", "testhost|dialogs"},
                 {"args", {{"answers", json::array({step["answer"]})}}}});
      // "answer" is for the script only; the dialog request itself goes out with plain options.
      request["args"] = {{"options", json::object()}};
    }
    json expected = answer;
    expected["id"] = id;
    EXPECT_EQ(host.call(request), expected) << step;
  }
  EXPECT_EQ(testing::everything_below(home.root()), before);
  EXPECT_EQ(testing::read_file(home.root() / "chosen.kelvo"), "wybrany");
  EXPECT_EQ(testing::read_file(home.root() / "other.kelvo"), "inny");
  EXPECT_EQ(testing::read_file(home.root() / "box" / "inside.kelvo"), "w środku");
}

// A request that has an id is answered under that id, even when the rest of its line cannot be
// read; otherwise the caller waits for ever.
TEST(Testhost, MalformedRequestsAreAnsweredUnderTheirIds) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  // Far beyond the limit of 64 levels, so a parser that recursed once per bracket could run out of
  // stack and take the host down instead of answering.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // Each line has a readable id and one fault: a window of the wrong type, a number beyond the
  // range of a double, nesting, a byte that is not UTF-8, and a NUL inside a text. The last needs
  // its length of 20 spelled out, since a plain C string would end at the NUL.
  const std::vector<std::pair<std::string, std::string>> lines = {
      {R"({"id":1,"name":"plugin:sql|close","window":5})",
       "malformed request: \"window\" is not a text"},
      {R"({"id":2,"name":"plugin:sql|select","args":{"values":[1e999]}})", "number overflow"},
      {R"({"id":3,"name":"plugin:sql|select","args":{"values":)" + deep + "}}",
       "malformed request: request nested deeper than 64 levels"},
      {"{\"id\":4,\"name\":\"read_text_file\",\"args\":{\"source\":\"\xff\"}}",
       "invalid string: ill-formed UTF-8 byte"},
      {std::string("{\"id\":5,\"name\":\"x\0\"}", 20), "malformed request: "},
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& [line, error] = lines[i];
    // Sent as raw text, because most of these lines could not come out of a JSON value.
    host.send_line(line);
    const auto answer = host.read();
    ASSERT_TRUE(answer);
    // The ids in the lines run from 1 in step with the index. The message shows only 60
    // characters, which keeps the 200,000 brackets out of the log.
    EXPECT_EQ((*answer)["id"], i + 1) << line.substr(0, 60);
    EXPECT_NE((*answer)["error"].get<std::string>().find(error), std::string::npos)
        << (*answer)["error"];
  }
  EXPECT_EQ(host.call(sql(6, "select", "SELECT 2 AS two"))["ok"], json::parse(R"([{"two": 2}])"));
}

// The confinement tables of tests/core/sql_confinement_test.cc, across the process boundary: the
// page gets the same texts, and nothing is written.
constexpr char kSchema[] = "SELECT type, name, sql FROM sqlite_schema ORDER BY name";

class TesthostRefusedStatement : public ::testing::TestWithParam<testing::EscapeStatement> {};

TEST_P(TesthostRefusedStatement, IsAnsweredWithTheEnginesTextAndWritesNothing) {
  const testing::EscapeStatement& c = GetParam();
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  // Some statements need something in place first. It has to succeed, and it runs before the
  // snapshots so that its own changes are not blamed on the refused statement.
  if (!c.setup.empty()) {
    ASSERT_TRUE(host.call(sql(1, "execute", with_outside(c.setup, home))).contains("ok"));
  }
  const auto files = testing::everything_below(home.root());
  const json schema = host.call(sql(2, "select", kSchema))["ok"];
  json values = json::array();
  for (const std::string& value : c.values) values.push_back(with_outside(value, home));

  EXPECT_EQ(host.call(sql(3, "execute", with_outside(c.query, home), values)),
            json({{"id", 3}, {"error", c.error}}));
  EXPECT_EQ(testing::everything_below(home.root()), files);
  // An attached database would show up here as a second row, even if it had left no file behind.
  EXPECT_EQ(host.call(sql(4, "select", "SELECT name FROM pragma_database_list"))["ok"],
            json::parse(R"([{"name": "main"}])"));
  EXPECT_EQ(host.call(sql(5, "select", kSchema))["ok"], schema);
}

INSTANTIATE_TEST_SUITE_P(, TesthostRefusedStatement,
                         ::testing::ValuesIn(testing::escape_statements()), testing::ByName());

class TesthostRefusedIdentity : public ::testing::TestWithParam<testing::EscapeIdentity> {};

TEST_P(TesthostRefusedIdentity, IsNotOpenedCreatedOrRegistered) {
  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  const std::string identity = with_outside(GetParam().identity, home);
  const auto files = testing::everything_below(home.root());

  EXPECT_EQ(host.call({{"id", 1}, {"name", "plugin:sql|load"}, {"args", {{"db", identity}}}}),
            json({{"id", 1}, {"error", "invalid connection url: " + identity}}));
  EXPECT_EQ(testing::everything_below(home.root()), files);
  // Asking for the same identity again must say that it is not loaded: the failed load left no
  // entry behind that a later query could use.
  EXPECT_EQ(
      host.call({{"id", 2},
                 {"name", "plugin:sql|select"},
                 {"args", {{"db", identity}, {"query", "SELECT 1"}, {"values", json::array()}}}}),
      json({{"id", 2}, {"error", "database " + identity + " not loaded"}}));
}

INSTANTIATE_TEST_SUITE_P(, TesthostRefusedIdentity,
                         ::testing::ValuesIn(testing::escape_identities()), testing::ByName());

#ifdef _WIN32
// A path on a drive letter that names no drive (a user's removed stick, an unmapped share) is
// refused with Windows' own text, nothing is made, and the host goes on answering.
TEST(Testhost, PathsOnAMissingDriveAreRefused) {
  const DWORD drives = ::GetLogicalDrives();
  // Bit 0 of the mask stands for A, so the search goes down from Z to the first clear bit. With
  // only C and Z in use, bit 25 is set and bit 24 is clear, which gives Y.
  char letter = 'Z';
  while (letter > 'D' && (drives & (1u << (letter - 'A')))) --letter;
  // The loop also stops at D without having tested it, so the bit is looked at once more.
  ASSERT_FALSE(drives & (1u << (letter - 'A'))) << "every drive letter is taken";
  const std::string folder = std::string(1, letter) + ":\\nie-ma";
  const std::string path_not_found = windows_error_text(ERROR_PATH_NOT_FOUND);

  TempHome home;
  TestHost host;
  ASSERT_TRUE(host.read());
  const auto before = testing::everything_below(home.root());
  // The second case writes straight to the drive's root, with no folder in between, and must fail
  // in the same way. The import has a text of its own and doesn't pass on the system's.
  const std::vector<std::tuple<const char*, json, std::string>> cases = {
      {"write_text_file",
       {{"destination", folder + "\\notatki.kelvo"}, {"contents", "x"}},
       "Nie udało się przygotować miejsca zapisu pliku: " + path_not_found},
      {"write_text_file",
       {{"destination", std::string(1, letter) + ":\\notatki.kelvo"}, {"contents", "x"}},
       "Nie udało się przygotować miejsca zapisu pliku: " + path_not_found},
      {"read_text_file",
       {{"source", folder + "\\notatki.kelvo"}},
       "Nie udało się odczytać pliku: " + path_not_found},
      {"export_database",
       {{"destination", folder + "\\kelvo.db"}},
       "Nie udało się przygotować miejsca zapisu kopii: " + path_not_found},
      {"import_database", {{"source", folder + "\\kelvo.db"}}, "Wybrany plik nie istnieje."},
  };
  int id = 0;
  for (const auto& [command, args, error] : cases) {
    ++id;
    // The path is granted first, so the error comes from the missing drive and not from the check
    // on dialog choices.
    choose_for(host, 100 + id, command, args);
    EXPECT_EQ(host.call({{"id", id}, {"name", command}, {"args", args}}),
              json({{"id", id}, {"error", error}}))
        << args;
  }
  EXPECT_EQ(testing::everything_below(home.root()), before);
  EXPECT_EQ(host.call(sql(++id, "select", "SELECT count(*) AS n FROM notes"))["ok"],
            json::parse(R"([{"n": 0}])"));
}
#endif

}  // namespace
}  // namespace kelvo
