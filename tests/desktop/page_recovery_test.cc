// WebKit's ends of the page's web process reach the core's recovery policy (tested in
// tests/core/recovery_policy_test.cc, with its cool-down), and its decision reaches the view. The
// ends are announced the way WebKit announces them; the real crash of a web process is covered by
// page_recovery_test.py against the running program.
#include "platform/gtk/page_recovery.h"

#include <gtest/gtest.h>

#include <chrono>

#include "desktop/main_loop.h"

namespace kelvo::gtk {
namespace {

using namespace std::chrono_literals;

void count_loads(WebKitWebView*, WebKitLoadEvent event, int* loads) {
  if (event == WEBKIT_LOAD_FINISHED) ++*loads;
}

// A web view showing a small page, and how many loads it has finished.
class PageRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(view_, "load-changed", G_CALLBACK(count_loads), &loads_);
    webkit_web_view_load_uri(view_, "data:text/html,<p>Kelvo</p>");
    gtk_widget_show_all(window_);
    ASSERT_TRUE(turn_until([&] { return loads_ == 1; }, 30s)) << "the page did not load";
  }
  void TearDown() override { gtk_widget_destroy(window_); }

  void process_ends(WebKitWebProcessTerminationReason reason) {
    g_signal_emit_by_name(view_, "web-process-terminated", reason);
  }
  // Answers whether the page is loaded again within a while.
  bool reloads() {
    const int before = loads_;
    return turn_until([&] { return loads_ > before; }, 5s);
  }

  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  int loads_ = 0;
};

TEST_F(PageRecoveryTest, ACrashOrTheMemoryLimitReloadsThePage) {
  const PageRecovery recovery(view_, 0ms);
  process_ends(WEBKIT_WEB_PROCESS_CRASHED);
  EXPECT_TRUE(reloads());
  process_ends(WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT);
  EXPECT_TRUE(reloads());
}

TEST_F(PageRecoveryTest, AnEndTheProgramAskedForIsNotUndone) {
  const PageRecovery recovery(view_, 0ms);
  process_ends(WEBKIT_WEB_PROCESS_TERMINATED_BY_API);
  EXPECT_FALSE(reloads());
}

TEST_F(PageRecoveryTest, NothingIsReloadedOnceTheRecoveryIsGone) {
  { const PageRecovery recovery(view_); }
  process_ends(WEBKIT_WEB_PROCESS_CRASHED);
  EXPECT_FALSE(reloads());
}

}  // namespace
}  // namespace kelvo::gtk
