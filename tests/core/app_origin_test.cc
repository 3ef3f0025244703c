// The app's origin: every shell trusts a sender and lets a navigation through only by this check,
// so look-alike origins must all fail it.
#include "core/webview/app_origin.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

struct OriginCase {
  // GoogleTest finds this by argument-dependent lookup; the quotes make a leading space or an
  // empty URI visible in a failure.
  friend void PrintTo(const OriginCase& c, std::ostream* os) { *os << '"' << c.uri << '"'; }
  std::string_view uri;
  bool is_app;
};

class AppOriginTest : public testing::TestWithParam<OriginCase> {};

TEST_P(AppOriginTest, AcceptsOnlyTheAppsOwnOrigin) {
  EXPECT_EQ(is_app_uri(GetParam().uri), GetParam().is_app);
}

// The scheme matches in either letter case, the host only as lower-case "main". In the accepted
// rows the host is followed by the end of the text, "/", "?" or "#".
INSTANTIATE_TEST_SUITE_P(
    Uris, AppOriginTest,
    testing::Values(
        OriginCase{"kelvo://main/index.html", true},
        OriginCase{"kelvo://main/some/deep/path?x=1#y", true}, OriginCase{"kelvo://main", true},
        OriginCase{"kelvo://main?x", true}, OriginCase{"kelvo://main#x", true},
        OriginCase{"KELVO://main/index.html", true},  // schemes ignore letter case
        OriginCase{"kelvo://MAIN/index.html", false}, OriginCase{"kelvo://main.evil/", false},
        OriginCase{"kelvo://mainx/index.html", false},
        OriginCase{"kelvo://evil@main/index.html", false},
        OriginCase{"kelvo://main@evil/index.html", false},
        OriginCase{"kelvo://main:8080/index.html", false},
        OriginCase{"kelvo://main:/index.html", false},
        OriginCase{"kelvo://m%61in/index.html", false}, OriginCase{"kelvo://main\\evil/", false},
        OriginCase{"kelvo://main /index.html", false},
        OriginCase{" kelvo://main/index.html", false},
        OriginCase{std::string_view("kelvo://main\0/", 14), false},
        OriginCase{"kelvo:main/index.html", false}, OriginCase{"kelvo:/main/index.html", false},
        OriginCase{"kelvo:///main/index.html", false},
        OriginCase{"kelvo://other/index.html", false},
        OriginCase{"kelvos://main/index.html", false}, OriginCase{"http://main/index.html", false},
        OriginCase{"https://example.com/kelvo://main/", false}, OriginCase{"about:blank", false},
        OriginCase{"data:text/html,x", false}, OriginCase{"", false}));

// The two functions must agree, or the app's own entry page would fail the origin check.
TEST(AppUrlTest, NamesTheEntryUnderTheAppOrigin) {
  EXPECT_EQ(app_url("index.html"), "kelvo://main/index.html");
  EXPECT_TRUE(is_app_uri(app_url("index.html")));
}

}  // namespace
}  // namespace kelvo
