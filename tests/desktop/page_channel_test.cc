// The GTK page channel's reading of a page message: the channel's format (its cases are in
// tests/core/channel_codec_test.cc) read as the shell's own window.
#include "platform/gtk/page_channel.h"

#include <gtest/gtest.h>

namespace kelvo::gtk {
namespace {

TEST(PageRequestTest, ReadsTheRequestAsTheShellsWindow) {
  const ChannelRequest decoded = page_request(
      R"({"id":3,"name":"plugin:sql|select","args":{"db":"sqlite:kelvo.db","values":[1,null]}})",
      "main");
  EXPECT_EQ(decoded.id, 3);
  ASSERT_TRUE(decoded.request);
  EXPECT_EQ(decoded.request.value().name, "plugin:sql|select");
  EXPECT_EQ(decoded.request.value().args,
            (nlohmann::json{{"db", "sqlite:kelvo.db"}, {"values", {1, nullptr}}}));
  EXPECT_EQ(decoded.request.value().window, "main");
}

// The grants belong to the calling window; a page that names another must not borrow its grants.
TEST(PageRequestTest, AWindowTheMessageNamesIsNotTaken) {
  const ChannelRequest decoded = page_request(R"({"id":1,"name":"x","window":"other"})", "main");
  ASSERT_TRUE(decoded.request);
  EXPECT_EQ(decoded.request.value().window, "main");
}

TEST(PageRequestTest, AMalformedMessageKeepsItsIdForTheErrorAnswer) {
  const ChannelRequest decoded = page_request(R"({"id":"k","name":5})", "main");
  EXPECT_EQ(decoded.id, "k");
  ASSERT_FALSE(decoded.request);
  EXPECT_EQ(decoded.request.error(), "malformed request: it names no request");
}

}  // namespace
}  // namespace kelvo::gtk
