// Showing the window only once its page is painted: a real GTK window and web view with the
// channel shim, hidden until the page reports its first view, or until the patience is over when
// it never does.
#include "platform/gtk/window_reveal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "desktop/main_loop.h"
#include "desktop/page_load.h"
#include "platform/gtk/channel_shim.h"

namespace kelvo::gtk {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A window, not shown, holding a web view with the channel shim on a small page.
class HiddenWindow {
 public:
  HiddenWindow() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    content_ = webkit_user_content_manager_new();
    const std::unique_ptr<WebKitUserScript, decltype(&webkit_user_script_unref)> shim(
        webkit_user_script_new(channel_shim_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr),
        &webkit_user_script_unref);
    webkit_user_content_manager_add_script(content_, shim.get());
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content_));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  }
  ~HiddenWindow() {
    gtk_widget_destroy(window_);
    g_object_unref(content_);
  }
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  WebKitWebView* view() const { return view_; }
  bool shown() const { return gtk_widget_get_visible(window_); }

  // Loads the page and waits until it has.
  void load() {
    EXPECT_TRUE(load_and_wait(view_, "<h1>Kelvo</h1>", 30s)) << "the page did not load";
  }

  // What the page does once its first view is in the document.
  void report_first_view() {
    webkit_web_view_evaluate_javascript(view_, "window.__KELVO_HOST__.firstView();", -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }

 private:
  GtkWidget* window_;
  WebKitUserContentManager* content_;
  WebKitWebView* view_;
};

TEST(WindowRevealTest, ShowsTheWindowOnlyOnceThePageReportsItsFirstView) {
  HiddenWindow window;
  const WindowReveal reveal(window.window(), window.view(), 60s);
  window.load();
  turn_until([] { return false; }, 100ms);
  EXPECT_FALSE(window.shown()) << "shown before the page said it was drawn";
  window.report_first_view();
  EXPECT_TRUE(turn_until([&] { return window.shown(); }, 15s)) << "never shown";
}

TEST(WindowRevealTest, ShowsTheWindowAfterThePatienceWhenThePageNeverReports) {
  HiddenWindow window;
  const auto began = Clock::now();
  const WindowReveal reveal(window.window(), window.view(), 300ms);
  window.load();
  ASSERT_TRUE(turn_until([&] { return window.shown(); }, 15s)) << "never shown";
  EXPECT_GE(Clock::now() - began, 300ms);
}

}  // namespace
}  // namespace kelvo::gtk
