// The file commands through the router reach only the paths the user chose in a dialog: each
// refusal (no dialog, the other dialog, a used-up grant, `..` and other spellings of other paths)
// answers the one text and leaves every file as it was; the page's four flows work, as does
// another spelling of the chosen path, which opens the chosen path and not the spelling.
#include <gtest/gtest.h>

#include <future>
#include <map>

#include "core/app/app_descriptor.h"
#include "core/base/path_text.h"
#include "core/channel/host_router.h"
#include "core/transfer/database_copy.h"
#include "support/param_name.h"
#include "support/temp_home.h"
#include "testhost/scripted_dialogs.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::kelvo_app;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

// In English: this file was not chosen in the Kelvo dialog. The refusal test compares the whole
// error with this text, so a change of wording in the router has to be made here as well.
constexpr char kNotChosen[] = "Ten plik nie został wybrany w oknie dialogowym Kelvo.";

// A dialog the user answers with a path, or a file command sent with a path.
enum class Ask {
  open,
  open_folder,
  save,
  read,
  write,
  export_copy,
  merge,
  import_copy,
  export_exchange,
  load_database  // the page's load of its database, which the exchange commands run on
};

// For a dialog step the path is the answer the user gives, for a command step it is the argument
// sent. Ask::load_database ignores it, so those steps pass an empty one.
struct Step {
  Ask ask;
  std::string path;  // a leading "~" stands for the temporary home
};

class FileCommandGrants : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bridge_.preload({kelvo_app().database.identity}));
    // Closed, as the page closes it around the database commands.
    bridge_.close_if_open(kelvo_app().database.identity);
    // The contents differ from file to file, so a read shows which file was really opened and not
    // just that something was.
    write_file(home_.root() / "chosen.kelvo", "wybrany");
    write_file(home_.root() / "other.kelvo", "inny");
    write_file(home_.root() / "box" / "inside.kelvo", "w środku");
    // The copy is made by a direct call, past the router, so that the import cases find a file
    // without a dialog having been answered or a grant used.
    ASSERT_TRUE(export_database(kelvo_app(), home_.root() / "copy.db"));
  }

  // Only the leading "~" is replaced and nothing is normalised: with a home of /tmp/h,
  // "~/box/../a" becomes "/tmp/h/box/../a". The router therefore receives `..`, `.` and doubled
  // slashes as written, and an empty or relative path goes through unchanged.
  std::string at(const std::string& path) const {
    return path.starts_with("~") ? utf8_from_path(home_.root()) + path.substr(1) : path;
  }

  // Turns the callback into a plain return value by blocking until the router answers, on
  // whichever thread that happens. The lambda holds the local promise by reference, which works
  // only because the function waits here; a request that is never answered would hang the test.
  Result<Json> call(const std::string& name, json args) {
    std::promise<Result<Json>> answer;
    router_.route(HostRequest{name, std::move(args), "main"},
                  [&](Result<Json> result) { answer.set_value(std::move(result)); });
    return answer.get_future().get();
  }

  // Dialog steps queue their answer right before sending the request, so each dialog consumes its
  // own answer and the order of steps is the order of grants.
  Result<Json> run(const Step& step) {
    const std::string path = at(step.path);
    switch (step.ask) {
      case Ask::open:
      case Ask::open_folder:
        dialogs_.queue_answers({path});
        // Both kinds of open dialog send the same request and differ only in the `directory` flag,
        // which is true for Ask::open_folder alone.
        return call("plugin:dialog|open",
                    {{"options", {{"directory", step.ask == Ask::open_folder}}}});
      case Ask::save:
        dialogs_.queue_answers({path});
        return call("plugin:dialog|save", {{"options", json::object()}});
      case Ask::read:
        return call("read_text_file", {{"source", path}});
      case Ask::write:
        // The text differs from what SetUp puts in the files, so a write that got past a refusal
        // would show up in everything().
        return call("write_text_file", {{"destination", path}, {"contents", "nadpisany"}});
      case Ask::export_copy:
        return call("export_database", {{"destination", path}});
      case Ask::import_copy:
        return call("import_database", {{"source", path}});
      case Ask::merge:
        return call("merge_exchange_file", {{"source", path}});
      case Ask::export_exchange:
        return call("export_exchange_file", {{"destination", path}});
      case Ask::load_database:
        return call("plugin:sql|load", {{"db", "sqlite:kelvo.db"}});
    }
    // Each enumerator returns inside the switch. Leaving out a default lets the compiler warn when
    // a new Ask has no case; this line only serves a value outside the enum.
    return Error{"no such step"};
  }

  // The step's result; a failure is reported and answers null.
  Json result(const Step& step) {
    auto answer = run(step);
    if (answer) return std::move(answer).value();
    // A successful write also answers null, so the returned null alone could not reveal a failure.
    // ADD_FAILURE marks the test as failed and lets it go on.
    ADD_FAILURE() << step.path << ": " << answer.error();
    return nullptr;
  }

  // Every file and folder below the home with its content: what a refused command must leave.
  std::map<std::string, std::string> everything() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(home_.root())) {
      // Folders are entries too, so a refused write to "~/new/out.kelvo" is caught even if all it
      // left behind was an empty "new".
      found[utf8_from_path(entry.path())] =
          entry.is_directory() ? "<folder>" : read_file(entry.path());
    }
    return found;
  }

  // Declaration order matters: the home comes first because the bridge works below it, and the
  // router last because it uses the bridge and the dialogs. Destruction runs the other way round,
  // so the router goes before what it uses.
  TempHome home_;
  SqlBridge bridge_{{{kelvo_app().database.identity, kelvo_app().database.migrations}},
                    testing::app_data_dir};
  ScriptedDialogs dialogs_;
  HostRouter router_{kelvo_app(), bridge_, dialogs_};
};

struct Refusal {
  // Lets gtest print the case by its name instead of dumping the bytes of the struct.
  friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<Step> before;  // each answers without a failure
  Step refused;
};

class FileCommandRefusal : public FileCommandGrants,
                           public ::testing::WithParamInterface<Refusal> {};

TEST_P(FileCommandRefusal, AnswersTheTextAndTouchesNothing) {
  for (const Step& step : GetParam().before) {
    const auto answer = run(step);
    ASSERT_TRUE(answer.ok()) << step.path << ": " << answer.error();
  }
  // The snapshot comes after the preparing steps, because some of them rightly change files: in
  // "read_again" nothing changes, but in "export_again" the first export has already created
  // again.db.
  const auto files = everything();
  const auto answer = run(GetParam().refused);
  ASSERT_FALSE(answer.ok()) << answer.value().dump();
  EXPECT_EQ(answer.error(), kNotChosen);
  EXPECT_EQ(everything(), files);
}

// Each case lists its name, the steps that must succeed and the step that must be refused. Grants
// are counted per dialog: two saves of out.kelvo allow two writes and the third is refused. One
// grant serves a single command of its kind, so a read leaves nothing for an import or a merge.
// Paths are compared after resolving `..`: with box/out.kelvo chosen, "box/sub/../../escape.kelvo"
// means escape.kelvo in the home and does not match. Choosing "~/box" grants nothing inside it.
INSTANTIATE_TEST_SUITE_P(
    , FileCommandRefusal,
    ::testing::Values(
        Refusal{"read_without_a_dialog", {}, {Ask::read, "~/chosen.kelvo"}},
        Refusal{"write_without_a_dialog", {}, {Ask::write, "~/new/out.kelvo"}},
        Refusal{"export_without_a_dialog", {}, {Ask::export_copy, "~/new/copy.db"}},
        Refusal{"import_without_a_dialog", {}, {Ask::import_copy, "~/copy.db"}},
        Refusal{"write_after_an_open_dialog",
                {{Ask::open, "~/chosen.kelvo"}},
                {Ask::write, "~/chosen.kelvo"}},
        Refusal{"export_after_an_open_dialog",
                {{Ask::open, "~/new.db"}},
                {Ask::export_copy, "~/new.db"}},
        Refusal{"read_after_a_save_dialog",
                {{Ask::save, "~/chosen.kelvo"}},
                {Ask::read, "~/chosen.kelvo"}},
        Refusal{"import_after_a_save_dialog",
                {{Ask::save, "~/copy.db"}},
                {Ask::import_copy, "~/copy.db"}},
        Refusal{"read_again",
                {{Ask::open, "~/chosen.kelvo"}, {Ask::read, "~/chosen.kelvo"}},
                {Ask::read, "~/chosen.kelvo"}},
        Refusal{"import_again",
                {{Ask::open, "~/copy.db"}, {Ask::import_copy, "~/copy.db"}},
                {Ask::import_copy, "~/copy.db"}},
        Refusal{"import_after_the_read_used_the_grant",
                {{Ask::open, "~/chosen.kelvo"}, {Ask::read, "~/chosen.kelvo"}},
                {Ask::import_copy, "~/chosen.kelvo"}},
        Refusal{"export_after_the_write_used_the_grant",
                {{Ask::save, "~/out.kelvo"}, {Ask::write, "~/out.kelvo"}},
                {Ask::export_copy, "~/out.kelvo"}},
        Refusal{"export_again",
                {{Ask::save, "~/again.db"}, {Ask::export_copy, "~/again.db"}},
                {Ask::export_copy, "~/again.db"}},
        Refusal{"a_third_write_after_two_dialogs",
                {{Ask::save, "~/out.kelvo"},
                 {Ask::save, "~/out.kelvo"},
                 {Ask::write, "~/out.kelvo"},
                 {Ask::write, "~/out.kelvo"}},
                {Ask::write, "~/out.kelvo"}},
        Refusal{"dot_dot_out_of_the_chosen_file",
                {{Ask::open, "~/chosen.kelvo"}},
                {Ask::read, "~/chosen.kelvo/../other.kelvo"}},
        Refusal{"dot_dot_out_of_the_chosen_folder",
                {{Ask::save, "~/box/out.kelvo"}},
                {Ask::write, "~/box/sub/../../escape.kelvo"}},
        Refusal{"another_file_beside_it",
                {{Ask::open, "~/chosen.kelvo"}},
                {Ask::read, "~/other.kelvo"}},
        Refusal{"another_spelling_of_another_file",
                {{Ask::open, "~/chosen.kelvo"}},
                {Ask::read, "~/box/.//../other.kelvo"}},
        Refusal{"the_chosen_name_relative_to_the_working_folder",
                {{Ask::open, "~/chosen.kelvo"}},
                {Ask::read, "chosen.kelvo"}},
        Refusal{"a_file_inside_a_chosen_path",
                {{Ask::save, "~/box"}},
                {Ask::write, "~/box/inside.kelvo"}},
        Refusal{"an_open_dialog_for_folders",
                {{Ask::open_folder, "~/box/inside.kelvo"}},
                {Ask::read, "~/box/inside.kelvo"}},
        Refusal{"an_empty_answer", {{Ask::save, ""}}, {Ask::write, ""}},
        Refusal{"merge_without_a_dialog", {}, {Ask::merge, "~/chosen.kelvo"}},
        Refusal{"export_exchange_without_a_dialog", {}, {Ask::export_exchange, "~/new/out.kelvo"}},
        Refusal{"export_exchange_after_an_open_dialog",
                {{Ask::open, "~/chosen.kelvo"}},
                {Ask::export_exchange, "~/chosen.kelvo"}},
        Refusal{"export_exchange_again",
                {{Ask::load_database, ""},
                 {Ask::save, "~/out.kelvo"},
                 {Ask::export_exchange, "~/out.kelvo"}},
                {Ask::export_exchange, "~/out.kelvo"}},
        Refusal{"merge_after_a_save_dialog",
                {{Ask::save, "~/chosen.kelvo"}},
                {Ask::merge, "~/chosen.kelvo"}},
        Refusal{"merge_after_the_whole_read_used_the_grant",
                {{Ask::open, "~/chosen.kelvo"}, {Ask::read, "~/chosen.kelvo"}},
                {Ask::merge, "~/chosen.kelvo"}}),
    testing::ByName());

TEST_F(FileCommandGrants, TheExchangeFlowsWriteAndReadTheChosenFiles) {
  // The folder "new" does not exist yet; choosing a path in it is enough, and the write creates
  // the folder.
  EXPECT_EQ(result({Ask::save, "~/new/out.kelvo"}), at("~/new/out.kelvo"));
  EXPECT_EQ(result({Ask::write, "~/new/out.kelvo"}), nullptr);
  EXPECT_EQ(read_file(home_.root() / "new" / "out.kelvo"), "nadpisany");

  // The save grant was spent by the write and would not allow a read anyway, so reading the same
  // file back takes an open dialog of its own.
  EXPECT_EQ(result({Ask::open, "~/new/out.kelvo"}), at("~/new/out.kelvo"));
  EXPECT_EQ(result({Ask::read, "~/new/out.kelvo"}), "nadpisany");

  // SetUp left the database closed, and the exchange export and merge need it loaded.
  result({Ask::load_database, ""});
  result({Ask::save, "~/new/wymiana.kelvo"});
  EXPECT_EQ(result({Ask::export_exchange, "~/new/wymiana.kelvo"}), nullptr);
  result({Ask::open, "~/new/wymiana.kelvo"});
  // The file was just exported from this same database, so the merge has nothing to skip.
  EXPECT_EQ(result({Ask::merge, "~/new/wymiana.kelvo"})["skipped"], 0);
}

TEST_F(FileCommandGrants, TheDatabaseFlowsCopyAndImportTheChosenFiles) {
  result({Ask::save, "~/new/copy.db"});
  EXPECT_EQ(result({Ask::export_copy, "~/new/copy.db"}), nullptr);
  EXPECT_TRUE(fs::is_regular_file(home_.root() / "new" / "copy.db"));

  // The database stays closed through this test, as SetUp left it, unlike in the exchange flow.
  result({Ask::open, "~/new/copy.db"});
  const Json backup = result({Ask::import_copy, "~/new/copy.db"});
  // The import answers the path of a backup file as text. The assertion stops the test here
  // because reading a string out of the null that result() gives on failure would throw.
  ASSERT_TRUE(backup.is_string()) << backup.dump();
  EXPECT_TRUE(fs::is_regular_file(path_from_utf8(backup.get<std::string>())));
}

TEST_F(FileCommandGrants, AnOpenDialogOfSeveralFilesGrantsEach) {
  // The outer array is the list of queued answers and the inner one is a single answer holding two
  // paths. Without the nesting these would be answers to two dialogs.
  dialogs_.queue_answers(json::array({json::array({at("~/chosen.kelvo"), at("~/other.kelvo")})}));
  ASSERT_TRUE(call("plugin:dialog|open", {{"options", {{"multiple", true}}}}));
  // The reads run in the opposite order to the choice, which shows that the grants do not depend
  // on each other and that using one leaves the other.
  EXPECT_EQ(result({Ask::read, "~/other.kelvo"}), "inny");
  EXPECT_EQ(result({Ask::read, "~/chosen.kelvo"}), "wybrany");
}

// What opens is the chosen name, whatever the command's spelling of it, and not what its spelling
// would resolve to on the file system.
TEST_F(FileCommandGrants, AnotherSpellingOfTheChosenPathOpensTheChosenPath) {
  std::vector<std::string> spellings = {"~/box/../chosen.kelvo", "~/./chosen.kelvo",
                                        "~//chosen.kelvo"};
#ifndef _WIN32
  // link/.. is the link target's parent for the system, which holds a chosen.kelvo of its own.
  write_file(home_.root() / "elsewhere" / "chosen.kelvo", "obcy");
  // The link is made before its target exists, which a symbolic link allows; the next line creates
  // the folder it points to.
  fs::create_directory_symlink(home_.root() / "elsewhere" / "deep", home_.root() / "link");
  fs::create_directory(home_.root() / "elsewhere" / "deep");
  // Proves the trap is set: for the system this spelling reaches the foreign file. Without this
  // check the case could pass on a layout where both readings lead to the same file.
  ASSERT_EQ(read_file(home_.root() / "link" / ".." / "chosen.kelvo"), "obcy");
  spellings.push_back("~/link/../chosen.kelvo");
#endif
  for (const std::string& spelling : spellings) {
    // The dialog is asked anew on each pass because the read below uses up its grant.
    result({Ask::open, "~/chosen.kelvo"});
    EXPECT_EQ(result({Ask::read, spelling}), "wybrany") << spelling;
  }
}

}  // namespace
}  // namespace kelvo
