// The app origin's scheme answers nothing until it is opened: the shell opens it once the view has
// the filter of outside requests, so a page asked for while the filter still compiles waits for it.
#include "platform/gtk/asset_scheme.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "desktop/main_loop.h"

namespace kelvo::gtk {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPage = "<!doctype html><title>served</title>";

void note_load(WebKitWebView*, WebKitLoadEvent event, WebKitLoadEvent* last) { *last = event; }

class AssetSchemeTest : public testing::Test {
 protected:
  void SetUp() override {
    scheme_.register_on(context_.get());
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_.get()));
    g_signal_connect(view_, "load-changed", G_CALLBACK(note_load), &last_load_);
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
  }
  void TearDown() override { gtk_widget_destroy(window_); }

  std::string title() const {
    const char* title = webkit_web_view_get_title(view_);
    return title != nullptr ? title : "";
  }

  const AssetStore store_{
      {{"/index.html",
        std::span(reinterpret_cast<const std::uint8_t*>(kPage.data()), kPage.size())}}};
  AssetScheme scheme_{store_};  // outlives the context, which calls it
  GObjectPtr<WebKitWebContext> context_{webkit_web_context_new_ephemeral()};
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitLoadEvent last_load_ = WEBKIT_LOAD_FINISHED;
};

TEST_F(AssetSchemeTest, APageAskedForBeforeItOpensLoadsOnlyOnceItIs) {
  webkit_web_view_load_uri(view_, "kelvo://main/index.html");
  ASSERT_TRUE(turn_until([&] { return last_load_ == WEBKIT_LOAD_STARTED; }, 30s))
      << "the page was never asked for";
  // Time enough for the page to load many times over, had its request been answered.
  EXPECT_FALSE(turn_until([&] { return last_load_ != WEBKIT_LOAD_STARTED; }, 2s));
  EXPECT_EQ(title(), "");
  scheme_.open();
  EXPECT_TRUE(turn_until([&] { return last_load_ == WEBKIT_LOAD_FINISHED; }, 30s));
  EXPECT_EQ(title(), "served");
}

}  // namespace
}  // namespace kelvo::gtk
