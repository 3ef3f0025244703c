// Closing a real GTK window with a real web view: the window waits for the page's answer, and
// closes anyway when the page has none or never answers.
#include "platform/gtk/close_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "desktop/main_loop.h"
#include "desktop/page_load.h"

namespace kelvo::gtk {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A shown window holding a web view on `page_script`, and the moment the window was destroyed.
class ClosingWindow {
 public:
  explicit ClosingWindow(const std::string& page_script) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
    gtk_widget_show_all(window_);
    EXPECT_TRUE(load_and_wait(view_, ("<script>" + page_script + "</script>").c_str(), 30s))
        << "the page did not load";
  }
  ~ClosingWindow() {
    if (!destroyed()) gtk_widget_destroy(window_);
  }
  ClosingWindow(const ClosingWindow&) = delete;
  ClosingWindow& operator=(const ClosingWindow&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  WebKitWebView* view() const { return view_; }
  bool destroyed() const { return destroyed_at_.has_value(); }

  // Asks the window to close as its close button does, and answers when that was.
  Clock::time_point request_close() {
    // GTK queues the close request for the main loop, so the window is still there on return and
    // the time taken lies before any answer.
    gtk_window_close(GTK_WINDOW(window_));
    return Clock::now();
  }
  // Throws when the window is still open; callers check `destroyed()` first.
  Clock::time_point destroyed_at() const { return destroyed_at_.value(); }

 private:
  static void on_destroy(GtkWidget*, ClosingWindow* self) { self->destroyed_at_ = Clock::now(); }

  GtkWidget* window_;
  WebKitWebView* view_;
  std::optional<Clock::time_point> destroyed_at_;
};

TEST(CloseGuardTest, WaitsForThePageToAnswerAndThenCloses) {
  ClosingWindow shown(
      "window.__KELVO_BEFORE_CLOSE__ = () => new Promise((done) => setTimeout(done, 400));");
  // The guard's limit of 20 s is longer than the 15 s waited below, so a window that closes in
  // time was closed by the page's answer and not by the limit.
  const CloseGuard guard(shown.window(), shown.view(), 20s);
  const auto asked = shown.request_close();
  // A second press while the page is asked changes nothing.
  turn_until([] { return false; }, 50ms);
  shown.request_close();
  ASSERT_TRUE(turn_until([&] { return shown.destroyed(); }, 15s)) << "the window stayed open";
  // Measured from the first press, so the second one must not have cut the wait short.
  EXPECT_GE(shown.destroyed_at() - asked, 400ms) << "closed before the page had answered";
}

TEST(CloseGuardTest, ClosesWhenThePageNeverAnswers) {
  // This promise never settles, which leaves the guard's 300 ms limit as the one way to close.
  ClosingWindow shown("window.__KELVO_BEFORE_CLOSE__ = () => new Promise(() => {});");
  const CloseGuard guard(shown.window(), shown.view(), 300ms);
  const auto asked = shown.request_close();
  ASSERT_TRUE(turn_until([&] { return shown.destroyed(); }, 15s)) << "the window stayed open";
  EXPECT_GE(shown.destroyed_at() - asked, 300ms);
}

TEST(CloseGuardTest, ClosesWhenThePageHasNothingToSaveOrFailsToSave) {
  // The empty script defines no hook at all, and the other one gives a rejected promise. Both must
  // close the window before the 20 s limit could.
  for (const char* script : {"", "window.__KELVO_BEFORE_CLOSE__ = async () => { throw 1; };"}) {
    ClosingWindow shown(script);
    const CloseGuard guard(shown.window(), shown.view(), 20s);
    shown.request_close();
    EXPECT_TRUE(turn_until([&] { return shown.destroyed(); }, 15s)) << "script: " << script;
  }
}

TEST(CloseGuardTest, StaysOpenWhenThePageSaysNoAndAsksAgainOnTheNextClose) {
  // The first call compares 1 > 1 and answers false, the second 2 > 1 and answers true.
  ClosingWindow shown(
      "let asked = 0;"
      "window.__KELVO_BEFORE_CLOSE__ = async () => ++asked > 1;");
  const CloseGuard guard(shown.window(), shown.view(), 20s);
  shown.request_close();
  // Runs the loop for the full 1.5 s, giving the page time to answer; false means the window was
  // still open at the end.
  EXPECT_FALSE(turn_until([&] { return shown.destroyed(); }, 1500ms)) << "closed on a no";
  shown.request_close();
  EXPECT_TRUE(turn_until([&] { return shown.destroyed(); }, 15s)) << "the second close was refused";
}

}  // namespace
}  // namespace kelvo::gtk
