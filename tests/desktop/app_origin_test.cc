/*
 * Checks which addresses count as the application's own and that the address built for an entry is
 * one of them. A table of URIs, each with its expected verdict, is run through `is_app_uri`, and a
 * separate test feeds the result of `app_url` back into the same check.
 */
#include "platform/gtk/app_origin.h"

#include <gtest/gtest.h>

namespace kelvo::gtk {
namespace {

// `uri` is a plain pointer so that null can be a case too; it must be answered with false.
struct OriginCase {
  const char* uri;
  bool is_app;
};

class AppOriginTest : public testing::TestWithParam<OriginCase> {};

// The channel trusts a sender only by this check, so look-alike origins must all fail it.
TEST_P(AppOriginTest, AcceptsOnlyTheAppsOwnOrigin) {
  EXPECT_EQ(is_app_uri(GetParam().uri), GetParam().is_app) << GetParam().uri;
}

// The host must be exactly "main". "mainx" and "main.evil" would pass a bare prefix test; in
// "main@evil" the host is "evil", as the part before the @ is user information. A user or a port
// in front of or after the right host is refused as well, while a missing path is accepted.
INSTANTIATE_TEST_SUITE_P(Uris, AppOriginTest,
                         testing::Values(OriginCase{"kelvo://main/index.html", true},
                                         OriginCase{"kelvo://main/some/deep/path?x=1#y", true},
                                         OriginCase{"kelvo://main", true},
                                         OriginCase{"kelvo://main.evil/", false},
                                         OriginCase{"kelvo://mainx/index.html", false},
                                         OriginCase{"kelvo://evil@main/index.html", false},
                                         OriginCase{"kelvo://main@evil/index.html", false},
                                         OriginCase{"kelvo://main:8080/index.html", false},
                                         OriginCase{"kelvo://other/index.html", false},
                                         OriginCase{"http://main/index.html", false},
                                         OriginCase{"https://example.com/kelvo://main/", false},
                                         OriginCase{"about:blank", false},
                                         OriginCase{"data:text/html,x", false},
                                         OriginCase{"", false}, OriginCase{nullptr, false}));

TEST(AppUrlTest, NamesTheEntryUnderTheAppOrigin) {
  EXPECT_EQ(app_url("index.html"), "kelvo://main/index.html");
  EXPECT_TRUE(is_app_uri(app_url("index.html").c_str()));
}

}  // namespace
}  // namespace kelvo::gtk
