// What a failed start tells the user: the Polish summary (a full disk named as such, whichever
// layer found it) above the reason as it was written; and the start-up's order of telling: the
// reason on standard error, then the shell's box, then status 101.
#include "core/shell/startup_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/database/database_connection.h"
#include "core/shell/startup.h"
#include "support/param_name.h"
#include "support/system_errors.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

using testing::system_error_text;
using testing::SystemFailure;
using testing::TempHome;

// The error SQLite gives when a database can grow no further, as the database layer writes it.
std::string full_database_error() {
  const TempHome home;
  auto db = DatabaseConnection::open(home.root() / "full.db");
  EXPECT_TRUE(db.ok()) << db.error();
  // EXPECT_TRUE lets the function go on, and the ASSERT macros cannot be used where a value is
  // returned, so a failed open leaves here by hand. The empty string then stops the calling test
  // at its own check for an empty reason.
  if (!db) return {};
  EXPECT_TRUE(db.value().execute("CREATE TABLE t (b BLOB)", nlohmann::json::array()).ok());
  // The limit comes after the table, because SQLite does not lower max_page_count below the pages
  // a database already has. With pages of 4096 bytes, three of them hold 12288 bytes, far less
  // than the blob of 100000, so the insert has to fail for want of room.
  EXPECT_TRUE(db.value().execute("PRAGMA max_page_count = 3", nlohmann::json::array()).ok());
  auto filled =
      db.value().execute("INSERT INTO t VALUES (zeroblob(100000))", nlohmann::json::array());
  EXPECT_FALSE(filled.ok());
  // An insert that went through has no error to read, so it answers the empty string, as a failed
  // open does.
  return filled ? std::string() : filled.error();
}

// The reason is a function and not a text, so that the database of the first case is made while
// its test runs and not while the list of cases is built.
struct NoticeCase {
  const char* name;
  std::function<std::string()> reason;
  bool disk_full;
};

class StartupFailureNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

// Title, summary and details are compared whole. The reason has to come last and unchanged in both
// branches; a full disk also puts the advice and a blank line in front of it.
TEST_P(StartupFailureNoticeTest, NamesAFullDiskAndKeepsTheReason) {
  const std::string reason = GetParam().reason();
  ASSERT_FALSE(reason.empty());
  const StartupFailureNotice notice = startup_failure_notice(reason);
  EXPECT_EQ(notice.title, "Kelvo");
  if (GetParam().disk_full) {
    EXPECT_EQ(notice.summary, "Kelvo nie może wystartować: dysk jest pełny.");
    EXPECT_EQ(notice.details,
              "Zwolnij miejsce na dysku i uruchom Kelvo ponownie.\n\nSzczegóły: " + reason);
  } else {
    EXPECT_EQ(notice.summary, "Kelvo nie może wystartować.");
    EXPECT_EQ(notice.details, "Szczegóły: " + reason);
  }
}

// The three full-disk cases reach the notice in different wordings: SQLite's own error, the
// system's text alone, and that text behind "cannot make ". The last one shows that the system's
// text must be found inside a longer reason, not just when it is the whole of it.
INSTANTIATE_TEST_SUITE_P(
    , StartupFailureNoticeTest,
    ::testing::Values(
        NoticeCase{"database_is_full", full_database_error, true},
        NoticeCase{"disk_is_full_for_the_system",
                   [] { return system_error_text(SystemFailure::disk_full); }, true},
        NoticeCase{"data_folder_cannot_be_made_on_a_full_disk",
                   [] { return "cannot make " + system_error_text(SystemFailure::disk_full); },
                   true},
        NoticeCase{"data_folder_is_a_file",
                   [] { return system_error_text(SystemFailure::folder_is_a_file); }, false},
        NoticeCase{"file_is_not_a_database",
                   [] {
                     // Code 26 is SQLite's answer for a file of another format. It shows that an
                     // error from the database is not taken for a full disk merely because of
                     // where it came from.
                     return std::string(
                         "error returned from database: (code: 26) file is not a database");
                   },
                   false},
        NoticeCase{"no_display", [] { return std::string("cannot open the display"); }, false}),
    testing::ByName());

// The shell has to hand out a reference to some dialog service, so this one exists to be referred
// to. Each call answers an error, so a start that did ask for a dialog would not wait for a user.
class NoDialogs : public DialogService {
 public:
  Result<nlohmann::json> open(const OpenDialogOptions&) override { return Error{"no dialogs"}; }
  Result<nlohmann::json> save(const SaveDialogOptions&) override { return Error{"no dialogs"}; }
  Result<void> message(const MessageOptions&) override { return Error{"no dialogs"}; }
  Result<bool> confirm(const std::string&) override { return Error{"no dialogs"}; }
};

// A shell that fails where it is told to, and records what it was asked to report together with
// what standard error held at that moment.
class FailingShell : public WindowShell {
 public:
  enum class Where { nowhere, initialise_fails, initialise_throws, already_running, run_fails };

  // The stream is kept by reference and read later, at the moment of the report, so it has to
  // outlive the shell. The test declares it first for that reason.
  FailingShell(Where where, const std::ostringstream& error_stream)
      : where_(where), error_stream_(error_stream) {}

  // A failure can arrive here in two ways, as a returned error or as an exception, and both are
  // expected to end in the same kind of report. The values run_fails and nowhere pass through as
  // open_window, so that the start goes on to run().
  Result<ShellStart> initialise(const AppDescriptor&) override {
    if (where_ == Where::initialise_fails)
      return Error{system_error_text(SystemFailure::disk_full)};
    if (where_ == Where::initialise_throws) throw std::runtime_error("the shell gave up");
    return where_ == Where::already_running ? ShellStart::already_running : ShellStart::open_window;
  }
  DialogService& dialogs() override { return dialogs_; }
  Result<void> run(const AppDescriptor&, RequestRouter&, const std::string&) override {
    if (where_ == Where::run_fails) return Error{"the web view is missing"};
    return {};
  }
  // str() copies what standard error holds right now. Had the report come before the reason was
  // written, the copy would be empty and the comparison in the test would fail, which is how the
  // order is checked.
  void report_startup_failure(const StartupFailureNotice& notice) override {
    reported.push_back({notice.summary, error_stream_.str()});
  }

  struct Report {
    std::string summary;
    std::string error_stream_by_then;
  };
  std::vector<Report> reported;

 private:
  Where where_;
  const std::ostringstream& error_stream_;
  NoDialogs dialogs_;
};

struct StartCase {
  const char* name;
  FailingShell::Where where;
  int status;
  std::string error_stream;  // empty: no failure, and nothing is reported
  std::string summary;
};

class StartupReportTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartupReportTest, WritesTheReasonThenReportsItThenEnds) {
  const TempHome home;  // the database that a start goes on to open
  std::ostringstream error_stream;
  // Swaps the buffer under std::cerr and keeps the old one. It has to be put back before
  // error_stream goes out of scope, or std::cerr would write through a destroyed buffer. That
  // happens right after the start, ahead of the checks that can leave the test early.
  std::streambuf* const standard_error = std::cerr.rdbuf(error_stream.rdbuf());
  FailingShell shell(GetParam().where, error_stream);
  const int status = run_application(shell);
  std::cerr.rdbuf(standard_error);

  EXPECT_EQ(status, GetParam().status);
  EXPECT_EQ(error_stream.str(), GetParam().error_stream);
  // An empty expected text marks a start without failure. There is no report to look into then, so
  // the test ends before it indexes the list.
  if (GetParam().error_stream.empty()) {
    EXPECT_TRUE(shell.reported.empty());
    return;
  }
  // Exactly one report is expected: none would make the indexing below invalid, and two would show
  // the user the same failure twice.
  ASSERT_EQ(shell.reported.size(), 1u);
  EXPECT_EQ(shell.reported[0].summary, GetParam().summary);
  EXPECT_EQ(shell.reported[0].error_stream_by_then, GetParam().error_stream);
}

// The three failures share status 101 and the same prefix on standard error, whether initialise()
// or run() failed. Finding Kelvo already running is no failure: it ends with status 0, writes
// nothing and reports nothing, just like a start that runs to its end.
INSTANTIATE_TEST_SUITE_P(
    , StartupReportTest,
    ::testing::Values(
        StartCase{
            "a_failed_initialise", FailingShell::Where::initialise_fails, 101,
            "error while running Kelvo: " + system_error_text(SystemFailure::disk_full) + "\n",
            "Kelvo nie może wystartować: dysk jest pełny."},
        StartCase{"an_exception", FailingShell::Where::initialise_throws, 101,
                  "error while running Kelvo: the shell gave up\n", "Kelvo nie może wystartować."},
        StartCase{"a_failed_run", FailingShell::Where::run_fails, 101,
                  "error while running Kelvo: the web view is missing\n",
                  "Kelvo nie może wystartować."},
        StartCase{"a_start_that_finds_kelvo_running", FailingShell::Where::already_running, 0, "",
                  ""},
        StartCase{"a_start_that_runs_to_its_end", FailingShell::Where::nowhere, 0, "", ""}),
    testing::ByName());

}  // namespace
}  // namespace kelvo
