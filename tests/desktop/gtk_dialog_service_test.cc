// The dialog service with real GTK boxes: a worker thread asks, this thread (the GTK main thread)
// finds the box, answers it as a user would, and the worker must get the matching answer.
#include "platform/gtk/gtk_dialog_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {
namespace {

using namespace std::chrono_literals;

// Turns the main loop until `found` picks a visible toplevel or ten seconds pass.
GtkWidget* wait_for_window(const std::function<bool(GtkWidget*)>& found) {
  // The steady clock keeps the limit at ten seconds even if the system time is changed during the
  // run.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    // FALSE makes an iteration return at once when nothing is ready, so the deadline is still
    // checked; a blocking iteration could sleep past it.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    // The caller owns the list but not the windows in it, so g_list_free releases the nodes only.
    // The widget returned below is therefore borrowed and must not be used once its box is
    // destroyed.
    const std::unique_ptr<GList, decltype(&g_list_free)> toplevels(gtk_window_list_toplevels(),
                                                                   &g_list_free);
    for (GList* item = toplevels.get(); item != nullptr; item = item->next) {
      auto* widget = GTK_WIDGET(item->data);
      // The fixture's parent window is a visible toplevel too, so `found` has to tell the wanted
      // box from it.
      if (gtk_widget_get_visible(widget) && found(widget)) return widget;
    }
    std::this_thread::sleep_for(5ms);
  }
  return nullptr;
}

// Keeps the main loop turning while the worker waits. A plain get() here would block the very
// thread that has to handle the box's response. The future is spent afterwards, so call this once
// per answer.
template <class T>
T wait_for_answer(std::future<T>& answer) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The 1 ms wait is also the pause between turns of the loop, so no separate sleep is needed.
  while (answer.wait_for(1ms) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  EXPECT_EQ(answer.wait_for(0s), std::future_status::ready) << "the worker got no answer";
  return answer.get();
}

// The label of the box's button for `response` ("" when it has none).
std::string button_label(GtkWidget* box, gint response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
  return button != nullptr ? gtk_button_get_label(GTK_BUTTON(button)) : "";
}

// g_object_get hands out a fresh copy of a string property, which GCharPtr frees. A null property
// reads as "".
std::string property_text(GtkWidget* widget, const char* property) {
  gchar* raw = nullptr;
  g_object_get(widget, property, &raw, nullptr);
  const GCharPtr text(raw);
  return text ? text.get() : "";
}

// Gives each test a visible parent window and a service that uses it. The test body stays on the
// main thread to find and answer boxes, while on_worker makes the blocking call elsewhere.
class DialogServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    parent_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(parent_), "Kelvo NOTES");
    gtk_widget_show(parent_);
    service_.set_parent(GTK_WINDOW(parent_));
  }
  void TearDown() override {
    // The service lets go of the parent first, so it is not left with a destroyed window.
    service_.set_parent(nullptr);
    gtk_widget_destroy(parent_);
  }

  // The async policy forces a new thread. The default policy may defer the call until get(), which
  // would run it on the main thread, where the service refuses dialogs. The future's destructor
  // waits for the call, so the call cannot outlive the fixture it captured.
  template <class F>
  auto on_worker(F call) {
    return std::async(std::launch::async, call);
  }

  GtkWidget* parent_ = nullptr;
  GtkDialogService service_;
};

// `how` becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores. `answer` runs on the main thread with the open box.
struct ConfirmCase {
  const char* how;
  std::function<void(GtkWidget*)> answer;
  bool accepted;
};

class ConfirmTest : public DialogServiceTest, public testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmTest, AnswersTrueOnlyWhenTheUserAccepts) {
  auto answer = on_worker([this] { return service_.confirm("Usunąć na zawsze?"); });
  GtkWidget* box = wait_for_window([](GtkWidget* w) { return GTK_IS_MESSAGE_DIALOG(w); });
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(property_text(box, "text"), "Usunąć na zawsze?");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), "Kelvo NOTES");
  EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(box)), GTK_WINDOW(parent_));
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(box)));
  EXPECT_EQ(button_label(box, GTK_RESPONSE_CANCEL), "Anuluj");
  EXPECT_EQ(button_label(box, GTK_RESPONSE_OK), "OK");
  // Enter on a question that may lead to a loss keeps things as they are.
  EXPECT_TRUE(gtk_widget_has_default(
      gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL)));
  // The box may be gone after this call (the "destroyed" case destroys it directly), so every
  // check on it comes before.
  GetParam().answer(box);
  const Result<bool> accepted = wait_for_answer(answer);
  // Two layers: the Result says whether the question could be asked, its value what the user
  // chose. For "cancel" the Result holds, and its value is false.
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted.value(), GetParam().accepted);
}

// Only OK may count as consent. GTK_RESPONSE_DELETE_EVENT is what a dialog reports when its window
// is closed, and the last case sends no response by hand at all, yet the worker must still be
// released with false.
INSTANTIATE_TEST_SUITE_P(
    Answers, ConfirmTest,
    testing::Values(
        ConfirmCase{"accept",
                    [](GtkWidget* w) { gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_OK); },
                    true},
        ConfirmCase{"cancel",
                    [](GtkWidget* w) { gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CANCEL); },
                    false},
        ConfirmCase{
            "close",
            [](GtkWidget* w) { gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_DELETE_EVENT); },
            false},
        ConfirmCase{"destroyed", [](GtkWidget* w) { gtk_widget_destroy(w); }, false}),
    [](const auto& param_info) { return std::string(param_info.param.how); });

TEST_F(DialogServiceTest, MessageReturnsOnlyOnceTheBoxIsClosed) {
  auto answer = on_worker([this] {
    return service_.message(MessageOptions{"Eksport zakończony.", "Kelvo NOTES", "warning"});
  });
  GtkWidget* box = wait_for_window([](GtkWidget* w) { return GTK_IS_MESSAGE_DIALOG(w); });
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(property_text(box, "text"), "Eksport zakończony.");
  // GObject passes an enum property through varargs as an int, so the receiving variable must be
  // an int.
  int type = 0;
  g_object_get(box, "message-type", &type, nullptr);
  EXPECT_EQ(type, GTK_MESSAGE_WARNING);
  EXPECT_EQ(button_label(box, GTK_RESPONSE_OK), "OK");
  // The timeout is the wanted outcome here: a call that returned right after showing the box would
  // be ready within these 100 ms.
  EXPECT_EQ(answer.wait_for(100ms), std::future_status::timeout) << "answered while still open";
  gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  EXPECT_TRUE(wait_for_answer(answer));
}

class FileChooserTest : public DialogServiceTest {
 protected:
  void SetUp() override {
    DialogServiceTest::SetUp();
    // The process id keeps test programs running at the same time out of each other's folder.
    folder_ =
        std::filesystem::temp_directory_path() / ("kelvo-dialogs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    DialogServiceTest::TearDown();
  }
  // A file chooser is not a message dialog, so this wait and the one for the replace question
  // cannot pick each other's window.
  static GtkWidget* wait_for_chooser() {
    return wait_for_window([](GtkWidget* w) { return GTK_IS_FILE_CHOOSER_DIALOG(w); });
  }
  std::filesystem::path folder_;
};

TEST_F(FileChooserTest, SaveOffersTheSuggestedNameAndOneFilterAndAnswersTheChosenPath) {
  auto answer = on_worker([this] {
    return service_.save(SaveDialogOptions{"Eksportuj dane",
                                           "kelvo-wymiana-1.kelvo",
                                           {FileFilter{"Plik wymiany Kelvo", {"kelvo", "json"}}}});
  });
  GtkWidget* chooser = wait_for_chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Eksportuj dane");
  // The underscore marks the mnemonic letter; gtk_button_get_label returns it as part of the text.
  EXPECT_EQ(button_label(chooser, GTK_RESPONSE_CANCEL), "_Anuluj");
  EXPECT_EQ(button_label(chooser, GTK_RESPONSE_ACCEPT), "_Zapisz");
  const GCharPtr name(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser)));
  EXPECT_STREQ(name.get(), "kelvo-wymiana-1.kelvo");
  // As with the toplevels, only the list is the caller's; the filters still belong to the chooser.
  const std::unique_ptr<GSList, decltype(&g_slist_free)> filters(
      gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser)), &g_slist_free);
  ASSERT_EQ(g_slist_length(filters.get()), 1u);
  EXPECT_STREQ(gtk_file_filter_get_name(GTK_FILE_FILTER(filters->data)), "Plik wymiany Kelvo");

  // Only the folder changes and the suggested name stays, so the expected answer is folder_ joined
  // with that name.
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder_.c_str());
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
  const auto path = wait_for_answer(answer);
  ASSERT_TRUE(path);
  EXPECT_EQ(path.value(), (folder_ / "kelvo-wymiana-1.kelvo").string());
}

// GTK's own "replace?" question follows the system language; Kelvo's is Polish, keeps the file on
// Enter and leads back to the chooser when declined.
TEST_F(FileChooserTest, SavingOverAnExistingFileAsksInPolishFirst) {
  const std::filesystem::path existing = folder_ / "kopia.db";
  { std::ofstream(existing) << "old"; }
  auto answer = on_worker([this, existing] {
    return service_.save(SaveDialogOptions{"Eksportuj kopię bazy", existing.string(), {}});
  });
  const auto replace_box = [] {
    return wait_for_window([](GtkWidget* w) { return GTK_IS_MESSAGE_DIALOG(w); });
  };
  // The first round declines, which must bring the chooser back, still with the name kopia.db; the
  // second accepts, and only then may the worker get its path.
  for (const gint response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_OK}) {
    GtkWidget* chooser = wait_for_chooser();
    ASSERT_NE(chooser, nullptr);
    const GCharPtr name(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser)));
    EXPECT_STREQ(name.get(), "kopia.db");
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    GtkWidget* box = replace_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(property_text(box, "text"), "Plik „kopia.db” już istnieje. Czy chcesz go zastąpić?");
    EXPECT_EQ(button_label(box, GTK_RESPONSE_CANCEL), "Anuluj");
    EXPECT_EQ(button_label(box, GTK_RESPONSE_OK), "Zastąp");
    EXPECT_TRUE(gtk_widget_has_default(
        gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL)));
    // The wait is zero because only the present state matters: with the question still open, the
    // worker must have no path yet.
    EXPECT_EQ(answer.wait_for(0s), std::future_status::timeout) << "answered before the question";
    gtk_dialog_response(GTK_DIALOG(box), response);
  }
  const auto path = wait_for_answer(answer);
  ASSERT_TRUE(path);
  EXPECT_EQ(path.value(), existing.string());
}

// Cancelling is a successful Result holding JSON null, even with `multiple` set, where an empty
// list might be expected. The options carry no title, so the chooser must show the default "Otwórz
// plik".
TEST_F(FileChooserTest, CancelledOpenAnswersNull) {
  auto answer = on_worker([this] {
    OpenDialogOptions options;
    options.multiple = true;
    return service_.open(options);
  });
  GtkWidget* chooser = wait_for_chooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(chooser)), "Otwórz plik");
  EXPECT_EQ(button_label(chooser, GTK_RESPONSE_CANCEL), "_Anuluj");
  EXPECT_EQ(button_label(chooser, GTK_RESPONSE_ACCEPT), "_Otwórz");
  gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
  const auto chosen = wait_for_answer(answer);
  ASSERT_TRUE(chosen);
  EXPECT_TRUE(chosen.value().is_null());
}

TEST_F(DialogServiceTest, ClosingTheProgramReleasesWaitingAndLaterCallsAsCancelled) {
  auto waiting = on_worker([this] { return service_.confirm("Zamknąć?"); });
  ASSERT_NE(wait_for_window([](GtkWidget* w) { return GTK_IS_MESSAGE_DIALOG(w); }), nullptr);
  service_.shut_down();
  // A plain wait, not wait_for_answer: the loop is not turned after shut_down, so the release must
  // reach the worker without it.
  ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
  EXPECT_FALSE(waiting.get().value());
  // Nothing runs the main loop any more: a later call must not wait for it.
  auto later = on_worker([this] { return service_.open(OpenDialogOptions{}); });
  ASSERT_EQ(later.wait_for(5s), std::future_status::ready);
  EXPECT_TRUE(later.get().value().is_null());
}

// The main thread would be waiting for a box that only its own loop can serve. The refusal is an
// error, not a false value, so callers can tell it from a user's "no".
TEST_F(DialogServiceTest, ACallOnTheMainThreadIsRefusedInsteadOfHanging) {
  const Result<bool> answer = service_.confirm("?");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "dialogs cannot be shown from the main thread");
}

struct PatternCase {
  const char* extension;
  const char* pattern;
};
class ExtensionPatternTest : public testing::TestWithParam<PatternCase> {};

// File names such as "KOPIA.DB" must still be offered by the "db" filter.
TEST_P(ExtensionPatternTest, MatchesAnyLetterCase) {
  EXPECT_EQ(extension_pattern(GetParam().extension), GetParam().pattern);
}

// Each letter becomes a class of both its cases, so "kelvo" gives five classes, while the 3 in
// "sqlite3" stays as it is. An empty extension leaves just "*.".
INSTANTIATE_TEST_SUITE_P(Extensions, ExtensionPatternTest,
                         testing::Values(PatternCase{"kelvo", "*.[kK][eE][lL][vV][oO]"},
                                         PatternCase{"sqlite3", "*.[sS][qQ][lL][iI][tT][eE]3"},
                                         PatternCase{"", "*."}));

}  // namespace
}  // namespace kelvo::gtk
