// The shell's web view (WebViewPage and its parts) on a test double of WebView2's interfaces: what
// it sets up before the first navigation, the page served from the asset store, the navigation
// guard, the request channel with its origin check, the window's reveal on the page's painted
// report, the close protocol's wait for the page, the reload after a failed page process, the
// refused keys and the context menu. The real runtime does
// not run under Wine; these are the shell's own decisions, raised as the engine raises them.
#include "platform/windows/web_view_page.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/channel/channel_codec.h"
#include "core/webview/close_protocol.h"
#include "core/webview/content_policy.h"
#include "core/webview/window_reveal.h"
#include "platform/windows/channel_shim.h"
#include "platform/windows/web_view_settings.h"
#include "platform/windows/window_reveal.h"
#include "support/param_name.h"
#include "webview2_double.h"

namespace kelvo::win32 {
namespace {

using namespace std::chrono_literals;
using Microsoft::WRL::ComPtr;
using nlohmann::json;
using testing::FakeController;
using testing::FakeEnvironment;
using testing::FakeKeyArgs;
using testing::FakeMenuArgs;
using testing::FakeNavigationStartingArgs;
using testing::FakeNewWindowArgs;
using testing::FakeProcessFailedArgs;
using testing::FakeResourceRequestedArgs;
using testing::FakeResponse;
using testing::FakeTimer;
using testing::FakeWebMessageArgs;
using testing::FakeWebView;

constexpr char kPageSource[] = "kelvo://main/index.html";

// A view of the caller's characters, not a copy: the text has to outlive the span. The constants
// below view string literals, which live as long as the program.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

constexpr std::string_view kIndex = "<!doctype html><title>Kelvo</title>";
constexpr std::string_view kScript = "console.log('kelvo')";
// The length is counted up to the first zero byte, so binary content in this form must hold none.
// Here all eight bytes count.
constexpr std::string_view kLogo = "\x89PNG\r\n\x1a\n";

// Keeps every request the shell routes, with its reply, until the test answers it.
class HeldRouter final : public RequestRouter {
 public:
  // Owns the request and its reply, so both can outlive the page that sent the message.
  struct Held {
    HostRequest request;
    Reply reply;
  };
  // Returns without replying. A test calls the stored reply later, from the thread and in the
  // order it wants to try.
  void route(HostRequest request, Reply reply) override {
    held.push_back({std::move(request), std::move(reply)});
  }
  // A further message may move the elements, so a test indexes anew rather than keeping a
  // reference across one.
  std::vector<Held> held;
};

// Shows a page on the doubles in SetUp and leaves it waiting for its start scripts, so a test sees
// the state before the first navigation unless it calls load_page(). What the page reports back
// through its callbacks is counted in the members below.
class WebViewPageTest : public ::testing::Test {
 protected:
  // The keys are paths with a leading slash, as they stand in a URI after the host. A derived
  // fixture passes its own map to serve another set of files.
  explicit WebViewPageTest(std::map<std::string, std::span<const std::uint8_t>, std::less<>> files =
                               {{"/index.html", bytes_of(kIndex)},
                                {"/assets/index-1a2b.js", bytes_of(kScript)},
                                {"/logo.png", bytes_of(kLogo)}})
      : assets_(std::move(files)) {}

  void SetUp() override {
    // The callbacks capture the fixture, so they act on its members as they are when called: a
    // test moves the page's clock by adding to now_, and the painted callback goes on to reveal_.
    auto shown = WebViewPage::show(
        environment_, controller_,
        PageSetup{assets_, router_, main_thread_, "main", "index.html", "window.__START__ = 1;",
                  std::make_unique<FakeTimer>(timer_), [this] { ++windows_closed_; },
                  [this](std::string reason) { failures_.push_back(std::move(reason)); },
                  [this] { reveal_.painted(); }, [this] { return now_; }},
        RECT{0, 0, 680, 560});
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use an
    // empty page_.
    ASSERT_TRUE(shown) << shown.error();
    page_ = std::move(shown.value());
  }

  // The page's first document has loaded, once the view took the start scripts.
  void load_page() { view_->finish_script_adds(); }

  // Raises the event straight at the shell's handler, whatever the registered filter says, and
  // returns the response the handler set. Null means that it set none and left the request to the
  // engine.
  ComPtr<FakeResponse> request(const std::string& uri) {
    const auto args = make_com<FakeResourceRequestedArgs>(uri);
    view_->resource_requested.raise(view_.Get(), args.Get());
    // The cast relies on the responses being the environment double's own. The new ComPtr takes a
    // reference, so the response outlives args.
    ComPtr<FakeResponse> response(static_cast<FakeResponse*>(args->response.Get()));
    return response;
  }

  void message(const ComPtr<FakeWebMessageArgs>& args) {
    view_->message_received.raise(view_.Get(), args.Get());
  }
  // A string message when there is `text`, else an object one of the JSON `object`.
  void message(const std::string& source, const std::optional<std::string>& text,
               const std::string& object) {
    message(text ? FakeWebMessageArgs::text(source, *text)
                 : FakeWebMessageArgs::json(source, object));
  }

  // The answers posted to the page so far, read back as JSON.
  std::vector<json> answers() const {
    // A posted text that is not JSON makes parse throw, which fails the test.
    std::vector<json> read;
    for (const std::string& text : view_->posted) read.push_back(json::parse(text));
    return read;
  }

  AssetStore assets_;
  ComPtr<FakeEnvironment> environment_ = make_com<FakeEnvironment>();
  ComPtr<FakeWebView> view_ = make_com<FakeWebView>();
  // Built from view_, which therefore has to be declared before it.
  ComPtr<FakeController> controller_ = make_com<FakeController>(view_);
  HeldRouter router_;
  // Holds the work handed to the main thread until a test calls run_all(), so a test can look at
  // the state in between.
  std::shared_ptr<testing::FakeMainThread> main_thread_ =
      std::make_shared<testing::FakeMainThread>();
  // The page owns the timer itself; its state stays here, where a test can read the started
  // durations and fire it.
  FakeTimer::State timer_;
  int windows_closed_ = 0;
  std::vector<std::string> failures_;
  // Stands still until a test adds to it, so the cool-down is tested without waiting.
  RecoveryPolicy::Clock::time_point now_{};
  // The window's reveal as the program wires it to the page, on a timer of the test's.
  FakeTimer::State reveal_timer_;
  int windows_shown_ = 0;
  // Nothing else in the fixture starts the reveal's timer, so the patience runs from this
  // construction, before the page is shown. The timer state and the counter it uses are declared
  // before it for that reason.
  WindowReveal reveal_{std::make_unique<FakeTimer>(reveal_timer_), [this] { ++windows_shown_; }};
  // Declared last so that it is destroyed first, while the reveal, the counters and the doubles
  // that its callbacks reach still exist.
  std::unique_ptr<WebViewPage> page_;
};

// --- Start ---

TEST_F(WebViewPageTest, TheStartScriptsAreAddedAndTakenBeforeTheFirstNavigation) {
  // The double holds back the completion of the script add until finish_script_adds(), so a
  // navigation already in the log here would be one that did not wait.
  ASSERT_EQ(view_->log, std::vector<std::string>{"AddScript"});
  ASSERT_EQ(view_->scripts_added.size(), 1u);
  const std::string& scripts = view_->scripts_added.front();
  // The channel over chrome.webview first, then the host's own start script.
  const auto channel = scripts.find("window.chrome.webview");
  const auto start = scripts.find("window.__START__ = 1;");
  // Both positions are checked first because npos is the largest value: with the start script
  // missing, the comparison below would still pass.
  ASSERT_NE(channel, std::string::npos);
  ASSERT_NE(start, std::string::npos);
  EXPECT_LT(channel, start);
  EXPECT_NE(scripts.find("__KELVO_HOST__"), std::string::npos);

  load_page();
  EXPECT_EQ(view_->log,
            (std::vector<std::string>{"AddScript", "Navigate kelvo://main/index.html"}));
  EXPECT_TRUE(failures_.empty());
}

TEST_F(WebViewPageTest, AStartScriptTheViewRefusesIsAFailureAndNothingIsShown) {
  // The completion reports a failure instead of success. The log then stays at its one entry: the
  // page is not navigated without its channel, and the failure goes to the host's callback.
  view_->finish_script_adds(E_FAIL);
  EXPECT_EQ(view_->log, std::vector<std::string>{"AddScript"});
  EXPECT_EQ(failures_, std::vector<std::string>{"the web view refused the page's start script"});
}

TEST_F(WebViewPageTest, TheViewIsAProgramNotABrowser) {
  // The maps are compared whole, so a setting put beyond these nine fails the test as well as a
  // wrong value. The default context menus stay on because text fields use them; the menu handler
  // refuses them elsewhere, as OnlyTextFieldsGetAContextMenu checks.
  const std::map<std::string, BOOL> expected = {{"AreBrowserAcceleratorKeysEnabled", FALSE},
                                                {"IsZoomControlEnabled", FALSE},
                                                {"IsPinchZoomEnabled", FALSE},
                                                {"IsSwipeNavigationEnabled", FALSE},
                                                {"IsStatusBarEnabled", FALSE},
                                                {"IsPasswordAutosaveEnabled", FALSE},
                                                {"IsGeneralAutofillEnabled", FALSE},
                                                {"AreDevToolsEnabled", FALSE},
                                                {"AreDefaultContextMenusEnabled", TRUE}};
  EXPECT_EQ(view_->settings->put, expected);
}

TEST_F(WebViewPageTest, TheViewFillsTheClientAreaAndFollowsIt) {
  page_->resize(RECT{0, 0, 1020, 840});
  // The first bounds come from show() in SetUp, the second from resize(). RECT has no equality
  // operator, so the sides are compared one by one.
  ASSERT_EQ(controller_->bounds.size(), 2u);
  EXPECT_EQ(controller_->bounds[0].right, 680);
  EXPECT_EQ(controller_->bounds[0].bottom, 560);
  EXPECT_EQ(controller_->bounds[1].right, 1020);
  EXPECT_EQ(controller_->bounds[1].bottom, 840);
}

TEST_F(WebViewPageTest, TheViewIsMadeVisibleBeforeThePageLoadsInItsHiddenWindow) {
  // Set up, the page has not navigated yet (it waits for the start scripts).
  EXPECT_EQ(controller_->visibility, std::vector<BOOL>{TRUE});
  load_page();
  // The list still has its single entry, so the load does not put the visibility a second time.
  EXPECT_EQ(controller_->visibility, std::vector<BOOL>{TRUE});
}

TEST_F(WebViewPageTest, ThePageTakesTheFocusWhenShownAndWhenTheWindowGetsIt) {
  // The first move was made by show() in SetUp; focus() adds the second.
  EXPECT_EQ(controller_->focus_moves, 1);
  page_->focus();
  EXPECT_EQ(controller_->focus_moves, 2);
}

TEST_F(WebViewPageTest, ThePageGoesWithItsControllerAndHandlers) {
  // The fixture's own references keep the view and the controller alive after the page, as an
  // engine might. A handler left registered could then be raised into a destroyed page, so the
  // counts have to drop to zero.
  page_.reset();
  EXPECT_TRUE(controller_->closed);
  EXPECT_EQ(view_->resource_requested.count(), 0u);
  EXPECT_EQ(view_->navigation_starting.count(), 0u);
  EXPECT_EQ(view_->message_received.count(), 0u);
  EXPECT_EQ(view_->process_failed.count(), 0u);
  EXPECT_EQ(controller_->accelerator_key_pressed.count(), 0u);
}

// --- The page from the asset store ---

struct AssetCase {
  std::string name;
  // The URI as the engine reports it, with any query and fragment still on it.
  std::string uri;
  int status;
  std::optional<std::string_view> bytes;  // none for a 404
  std::string type;
};

class AssetRequestTest : public WebViewPageTest, public ::testing::WithParamInterface<AssetCase> {};

TEST_P(AssetRequestTest, IsAnsweredWithItsBytesAndTypeOr404) {
  const AssetCase& c = GetParam();
  // The filter limits which requests the engine raises. The fixture's request() goes past it, so
  // the cases for other origins test the handler's own check.
  EXPECT_EQ(view_->resource_filters.front().first, "kelvo://main/*");
  const ComPtr<FakeResponse> response = request(c.uri);
  // A null response would mean that the request was left to the engine, which is not a 404.
  ASSERT_TRUE(response);
  EXPECT_EQ(response->status, c.status);
  if (!c.bytes) {
    EXPECT_EQ(response->content, std::nullopt);
    return;
  }
  EXPECT_EQ(response->content, std::string(*c.bytes));
  // The line end is part of the text searched for, so the type has to match to its end:
  // "text/html; charset=utf-8" would not pass for "text/html".
  EXPECT_NE(response->headers.find("Content-Type: " + c.type + "\r\n"), std::string::npos)
      << response->headers;
  EXPECT_NE(
      response->headers.find("Content-Security-Policy: " + std::string(kContentSecurityPolicy)),
      std::string::npos);
}

// The origin alone gives the entry file. Of "/assets/index-1a2b.js?v=2#x" only the part before the
// question mark names the file. The scheme matches in any case, while a port makes it another
// origin: "main:80" is not "main".
INSTANTIATE_TEST_SUITE_P(
    Requests, AssetRequestTest,
    ::testing::Values(
        AssetCase{"entry", "kelvo://main/index.html", 200, kIndex, "text/html"},
        AssetCase{"origin_alone", "kelvo://main/", 200, kIndex, "text/html"},
        AssetCase{"script_with_query", "kelvo://main/assets/index-1a2b.js?v=2#x", 200, kScript,
                  "text/javascript"},
        AssetCase{"picture", "kelvo://main/logo.png", 200, kLogo, "image/png"},
        AssetCase{"scheme_in_capitals", "KELVO://main/logo.png", 200, kLogo, "image/png"},
        AssetCase{"other_host", "kelvo://other/index.html", 404, std::nullopt, ""},
        AssetCase{"host_with_port", "kelvo://main:80/index.html", 404, std::nullopt, ""},
        AssetCase{"web", "https://example.com/index.html", 404, std::nullopt, ""},
        AssetCase{"file", "file:///C:/Windows/win.ini", 404, std::nullopt, ""}),
    kelvo::testing::ByName());

TEST_F(WebViewPageTest, AUriThatCarriesItsOwnBytesIsLeftToTheEngine) {
  // No response is set for a data URI or for a blob of the page's own origin, since the asset
  // store has no bytes for them. A blob of another origin is answered with 404, so the scheme
  // alone is not enough to pass.
  EXPECT_FALSE(request("data:font/woff2;base64,d09GMgABAAAA"));
  EXPECT_FALSE(request("blob:kelvo://main/5f0c3b1e-1d2a-4c4b-9a8e-2b7f6d1c0a9e"));
  EXPECT_EQ(request("blob:https://example.com/5f0c3b1e")->status, 404);
}

// Its store has no index.html, yet SetUp still requires show() to succeed: the entry file is not
// needed to set up the page, only to answer a request for it.
class StoreWithoutEntryTest : public WebViewPageTest {
 protected:
  StoreWithoutEntryTest() : WebViewPageTest({{"/logo.png", bytes_of(kLogo)}}) {}
};

TEST_F(StoreWithoutEntryTest, APathThatNamesNoFileIs404) {
  // The pair shows that the 404 comes from the path and not from the store: the one file it does
  // hold is still served.
  EXPECT_EQ(request("kelvo://main/missing.css")->status, 404);
  EXPECT_EQ(request("kelvo://main/logo.png")->status, 200);
}

// --- Navigation ---

struct NavigationCase {
  std::string name;
  std::string uri;
  // Whether the guard has to stop the navigation before it leaves the current page.
  bool cancelled;
};

class NavigationTest : public WebViewPageTest,
                       public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, OutsideTheOriginIsCancelled) {
  // Each case raises a fresh argument object, whose cancel flag is the guard's whole answer to the
  // engine.
  const auto args = make_com<FakeNavigationStartingArgs>(GetParam().uri);
  view_->navigation_starting.raise(view_.Get(), args.Get());
  EXPECT_EQ(args->cancel, GetParam().cancelled ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(
    Uris, NavigationTest,
    ::testing::Values(NavigationCase{"entry", "kelvo://main/index.html", false},
                      NavigationCase{"fragment", "kelvo://main/index.html#notes", false},
                      NavigationCase{"web", "https://example.com/", true},
                      NavigationCase{"other_host", "kelvo://mainx/index.html", true},
                      NavigationCase{"user_before_host", "kelvo://evil@main/", true},
                      NavigationCase{"file", "file:///C:/Users/", true},
                      NavigationCase{"javascript", "javascript:alert(1)", true}),
    kelvo::testing::ByName());

TEST_F(WebViewPageTest, ANewWindowIsRefused) {
  const auto args = make_com<FakeNewWindowArgs>("https://example.com/");
  view_->new_window_requested.raise(view_.Get(), args.Get());
  // Handled with no window given tells the engine that the matter is settled, so it opens no
  // window of its own.
  EXPECT_EQ(args->handled, TRUE);
  EXPECT_FALSE(args->new_window_given);
}

// --- The request channel ---

TEST_F(WebViewPageTest, RequestsAreAnsweredByIdInTheOrderTheirRepliesCome) {
  // One id is a number and the other a string. Each comes back in its answer with the type it had,
  // so the page can match it to its request.
  message(FakeWebMessageArgs::text(kPageSource, R"({"id":1,"name":"first","args":{"a":1}})"));
  message(
      FakeWebMessageArgs::text(kPageSource, R"({"id":"two","name":"second","window":"other"})"));
  ASSERT_EQ(router_.held.size(), 2u);
  EXPECT_EQ(router_.held[0].request.name, "first");
  EXPECT_EQ(router_.held[0].request.args, json({{"a", 1}}));
  // A page speaks only for its own window.
  EXPECT_EQ(router_.held[1].request.window, "main");

  // The second is answered first, from a worker; the answers reach the view on the main thread.
  std::thread([&] { router_.held[1].reply(Json("late")); }).join();
  std::thread([&] { router_.held[0].reply(Error{"no such note"}); }).join();
  // Nothing is posted from the workers, because the view may only be used on the thread that made
  // it. Both answers wait in the main thread's queue until run_all().
  EXPECT_TRUE(view_->posted.empty());
  EXPECT_EQ(main_thread_->waiting(), 2u);
  main_thread_->run_all();
  // A value is answered under "ok" and an Error under "error", in the order of the replies and not
  // of the requests.
  EXPECT_EQ(answers(), (std::vector<json>{{{"id", "two"}, {"ok", "late"}},
                                          {{"id", 1}, {"error", "no such note"}}}));
}

TEST_F(WebViewPageTest, AReplyThatComesOnceThePageIsGoneIsDropped) {
  message(FakeWebMessageArgs::text(kPageSource, R"({"id":1,"name":"slow"})"));
  ASSERT_EQ(router_.held.size(), 1u);
  // The router still holds the reply after this, so it is called with no page behind it.
  page_.reset();
  std::thread([&] { router_.held[0].reply(Json(true)); }).join();
  // Running the queue covers a reply that was still handed to the main thread. The view outlives
  // the page, so a late post would show in its list.
  main_thread_->run_all();
  EXPECT_TRUE(view_->posted.empty());
}

struct MessageCase {
  std::string name;
  std::string source;
  std::optional<std::string> text;  // a string message, else the JSON of an object one
  std::string object;
  // Empty means that the message is passed over in silence, which is not the same as an answer
  // with an error.
  std::vector<json> answers;  // what the page is answered at once
};

// The codec's own words for a message that is no request (its cases are the codec's tests).
std::string codec_error(std::string_view text) {
  // Only for text that does not decode to a request: error() has a meaning only on a failed
  // result.
  return decode_page_request(text, "main").request.error();
}

class PageMessageTest : public WebViewPageTest,
                        public ::testing::WithParamInterface<MessageCase> {};

TEST_P(PageMessageTest, NoRequestReachesTheRouterAndTheShellKeepsRunning) {
  const MessageCase& c = GetParam();
  // The router and the answers are checked right after the message, without running the main
  // thread's queue, so a refusal is answered within the event itself.
  message(c.source, c.text, c.object);
  EXPECT_TRUE(router_.held.empty());
  EXPECT_EQ(answers(), c.answers);
  // The channel still works.
  message(FakeWebMessageArgs::text(kPageSource, R"({"id":9,"name":"after"})"));
  ASSERT_EQ(router_.held.size(), 1u);
  EXPECT_EQ(router_.held[0].request.name, "after");
}

// Another origin gets no answer at all, not even an error. From the page itself a bad string
// message is answered: with a null id when none can be read, as for "hello", or with its own id,
// as for 7. Requests travel as strings, so an object with the same id and name is no request and
// gets no answer, and neither does an object that cannot be parsed.
INSTANTIATE_TEST_SUITE_P(
    Messages, PageMessageTest,
    ::testing::Values(
        MessageCase{
            "from_another_origin", "https://example.com/", R"({"id":1,"name":"x"})", "", {}},
        MessageCase{
            "from_a_look_alike_host", "kelvo://main.example/", R"({"id":1,"name":"x"})", "", {}},
        MessageCase{"not_json",
                    kPageSource,
                    "hello",
                    "",
                    {{{"id", nullptr}, {"error", codec_error("hello")}}}},
        MessageCase{"names_no_request",
                    kPageSource,
                    R"({"id":7,"args":{}})",
                    "",
                    {{{"id", 7}, {"error", "malformed request: it names no request"}}}},
        MessageCase{"console_line", kPageSource, std::nullopt, R"({"console":"warn\tslow"})", {}},
        MessageCase{"other_object", kPageSource, std::nullopt, R"({"id":1,"name":"x"})", {}},
        MessageCase{"unreadable_object", kPageSource, std::nullopt, "{", {}}),
    kelvo::testing::ByName());

// --- What the page posts once loaded: its painted report, its answer before closing ---

class LoadedPageTest : public WebViewPageTest {
 protected:
  // The base comes first: it shows the page whose pending start scripts load_page() then
  // completes.
  void SetUp() override {
    WebViewPageTest::SetUp();
    load_page();
  }
  // An object the page posts, as the engine hands it on.
  void page_posts(const std::string& object_json, const std::string& source = kPageSource) {
    message(FakeWebMessageArgs::json(source, object_json));
  }
};

// --- The window's reveal ---

using RevealTest = LoadedPageTest;

TEST_F(RevealTest, ThePaintedReportShowsTheWindowOnceAndEndsThePatience) {
  // What the channel script posts through the shim is what the page channel counts.
  EXPECT_NE(view_->scripts_added.front().find(std::string("painted: () => post({ ") +
                                              kPaintedMember + ": true })"),
            std::string::npos);
  // The patience was started once and is running before any report comes, so a page that never
  // paints cannot keep the window hidden for good.
  EXPECT_EQ(reveal_timer_.started, std::vector<std::chrono::milliseconds>{kRevealPatience});
  EXPECT_EQ(windows_shown_, 0);
  page_posts(R"({"painted":true})");
  EXPECT_EQ(windows_shown_, 1);
  // The report stops the timer, which would otherwise still fire for a window already shown.
  EXPECT_FALSE(reveal_timer_.running());
  // A reloaded page reports again: the window is not shown a second time.
  page_posts(R"({"painted":true})");
  EXPECT_EQ(windows_shown_, 1);
  // The report is used up by the shell: it reaches no router and is not answered.
  EXPECT_TRUE(router_.held.empty());
  EXPECT_TRUE(view_->posted.empty());
}

TEST_F(RevealTest, WithoutAReportThePatienceShowsTheWindowAndALateReportNothingMore) {
  ASSERT_TRUE(reveal_timer_.running());
  // Runs the timer's callback at once, as if the patience had passed.
  reveal_timer_.fire();
  EXPECT_EQ(windows_shown_, 1);
  page_posts(R"({"painted":true})");
  EXPECT_EQ(windows_shown_, 1);
}

struct ReportCase {
  std::string name;
  std::string source;
  std::optional<std::string> text;  // a string message, else the JSON of an object one
  std::string object;
};

class ReportThatDoesNotCountTest : public RevealTest,
                                   public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportThatDoesNotCountTest, LeavesTheWindowToThePatience) {
  const ReportCase& c = GetParam();
  // Sent in the form the case gives, as a string or as an object, because the form alone can
  // decide whether a report counts.
  message(c.source, c.text, c.object);
  EXPECT_EQ(windows_shown_, 0);
  EXPECT_TRUE(reveal_timer_.running());
  // The page's own report still counts after it.
  page_posts(R"({"painted":true})");
  EXPECT_EQ(windows_shown_, 1);
}

// Only an object from the page's own origin whose member is the boolean true counts. The number 1
// and the string "true" do not, though a script would take both as true, and the right JSON sent
// as a string message does not count either.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportThatDoesNotCountTest,
    ::testing::Values(ReportCase{"from_another_origin", "https://example.com/", std::nullopt,
                                 R"({"painted":true})"},
                      ReportCase{"from_a_look_alike_host", "kelvo://main.example/", std::nullopt,
                                 R"({"painted":true})"},
                      ReportCase{"as_a_string", kPageSource, R"({"painted":true})", ""},
                      ReportCase{"false", kPageSource, std::nullopt, R"({"painted":false})"},
                      ReportCase{"a_number", kPageSource, std::nullopt, R"({"painted":1})"},
                      ReportCase{"a_string_value", kPageSource, std::nullopt,
                                 R"({"painted":"true"})"},
                      ReportCase{"null", kPageSource, std::nullopt, R"({"painted":null})"},
                      ReportCase{"an_array", kPageSource, std::nullopt, R"(["painted",true])"},
                      ReportCase{"a_console_line", kPageSource, std::nullopt,
                                 R"({"console":"log	painted"})"},
                      ReportCase{"unreadable", kPageSource, std::nullopt, R"({"painted":tru)"}),
    kelvo::testing::ByName());

// --- Closing ---

using CloseTest = LoadedPageTest;

TEST_F(CloseTest, TheWindowWaitsForThePageToSaveThenCloses) {
  page_->close_requested();
  ASSERT_EQ(view_->scripts_run.size(), 1u);
  // The question goes to the page as a script. Its answer comes back as a posted message, so
  // running the script does not close the window yet.
  EXPECT_NE(view_->scripts_run[0].find(kAskPageBeforeClose), std::string::npos);
  // Written out as a number here and as kPagePatience in the next test; together they hold the
  // constant to two seconds.
  EXPECT_EQ(timer_.started, std::vector<std::chrono::milliseconds>{2000ms});
  EXPECT_EQ(windows_closed_, 0);

  // "ask" is the number of the question being answered, counted from 1.
  page_posts(R"({"kelvoMayClose":true,"ask":1})");
  EXPECT_EQ(windows_closed_, 1);
  EXPECT_FALSE(timer_.running());
}

TEST_F(CloseTest, APageThatDoesNotAnswerWithinTwoSecondsIsClosedAnyway) {
  page_->close_requested();
  page_->close_requested();  // a second click while asking asks nothing more
  EXPECT_EQ(view_->scripts_run.size(), 1u);
  EXPECT_EQ(timer_.started, std::vector<std::chrono::milliseconds>{kPagePatience});
  EXPECT_EQ(windows_closed_, 0);
  // The patience runs out with no answer, and the window closes once; the late answer below must
  // not close it a second time.
  timer_.fire();
  EXPECT_EQ(windows_closed_, 1);
  // A late answer changes nothing.
  page_posts(R"({"kelvoMayClose":true,"ask":1})");
  EXPECT_EQ(windows_closed_, 1);
}

TEST_F(CloseTest, APageThatCouldNotSaveKeepsTheWindowAndIsAskedAgainNextTime) {
  page_->close_requested();
  // False refuses the close. The timer has to stop as well, or the patience would close the window
  // over work that is not saved.
  page_posts(R"({"kelvoMayClose":false,"ask":1})");
  EXPECT_EQ(windows_closed_, 0);
  EXPECT_FALSE(timer_.running());

  page_->close_requested();
  ASSERT_EQ(view_->scripts_run.size(), 2u);
  // An answer to the first question, or from another origin, is not this one's.
  page_posts(R"({"kelvoMayClose":true,"ask":1})");
  page_posts(R"({"kelvoMayClose":true,"ask":2})", "https://example.com/");
  EXPECT_EQ(windows_closed_, 0);
  page_posts(R"({"kelvoMayClose":null,"ask":2})");  // its question failed: close
  EXPECT_EQ(windows_closed_, 1);
}

TEST_F(CloseTest, AQuestionThatCannotRunClosesAtOnce) {
  page_->close_requested();
  ASSERT_EQ(view_->pending_script_runs.size(), 1u);
  // Completes the script run with a failure. No answer can come from a question that did not run,
  // so the window closes without waiting for the timer.
  view_->pending_script_runs[0]->Invoke(E_FAIL, nullptr);
  EXPECT_EQ(windows_closed_, 1);
  EXPECT_FALSE(timer_.running());
}

// --- A failed page process ---

TEST_F(WebViewPageTest, AFailedPageProcessReloadsOnceWithinTheCoolDown) {
  load_page();
  const auto crash =
      make_com<FakeProcessFailedArgs>(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  // The first failure, at time 0, reloads. The second, one second later, falls within the
  // cool-down and does not, so a page that crashes on each load cannot reload in a loop.
  view_->process_failed.raise(view_.Get(), crash.Get());
  now_ += 1s;
  view_->process_failed.raise(view_.Get(), crash.Get());
  EXPECT_EQ(std::count(view_->log.begin(), view_->log.end(), "Reload"), 1);
  // Once the cool-down is over, a new failure reloads again.
  now_ += kRecoveryCoolDown;
  view_->process_failed.raise(view_.Get(), crash.Get());
  EXPECT_EQ(std::count(view_->log.begin(), view_->log.end(), "Reload"), 2);
}

TEST_F(WebViewPageTest, AFailedHelperOrEngineProcessReloadsNothing) {
  // Reloading helps only a failed page process. The runtime restarts its GPU and utility processes
  // itself, and after the browser process has exited this view is closed and can no longer be
  // reloaded.
  for (const auto kind : {COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED,
                          COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED,
                          COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED}) {
    const auto failure = make_com<FakeProcessFailedArgs>(kind);
    view_->process_failed.raise(view_.Get(), failure.Get());
  }
  EXPECT_EQ(std::count(view_->log.begin(), view_->log.end(), "Reload"), 0);
}

// --- Keys and the context menu ---

struct KeyCase {
  std::string name;
  COREWEBVIEW2_KEY_EVENT_KIND kind;
  // A Windows virtual key code. For letters and digits it equals the character, with letters in
  // capitals, hence 'R' below.
  UINT key;
  bool refused;
};

class AcceleratorKeyTest : public WebViewPageTest, public ::testing::WithParamInterface<KeyCase> {};

// Without Ctrl (the test's keyboard holds none): Alt comes with a system key.
TEST_P(AcceleratorKeyTest, IsRefusedAsTheCoreSays) {
  // Handled tells the engine to leave out its own action for the key.
  const auto args = make_com<FakeKeyArgs>(GetParam().kind, GetParam().key);
  controller_->accelerator_key_pressed.raise(controller_.Get(), args.Get());
  EXPECT_EQ(args->handled, GetParam().refused ? TRUE : FALSE);
}

// Alt is seen only through the kind of event: the left arrow is refused as a system key, where it
// would go back in the history, and let through as a plain key, where it moves the caret. F5 is
// refused when pressed but not when released, and R passes because Ctrl is not held.
INSTANTIATE_TEST_SUITE_P(
    Keys, AcceleratorKeyTest,
    ::testing::Values(
        KeyCase{"f5", COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, VK_F5, true},
        KeyCase{"browser_back", COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, VK_BROWSER_BACK, true},
        KeyCase{"alt_left", COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN, VK_LEFT, true},
        KeyCase{"alt_home", COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN, VK_HOME, true},
        KeyCase{"left", COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, VK_LEFT, false},
        KeyCase{"letter_r", COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN, 'R', false},
        KeyCase{"f5_released", COREWEBVIEW2_KEY_EVENT_KIND_KEY_UP, VK_F5, false}),
    kelvo::testing::ByName());

struct KeyPressCase {
  std::string name;
  UINT key;
  bool control;
  bool alt;
  KeyPress press;
};

// key_press_of() works on its arguments alone, so no page or double is set up.
class KeyPressOfTest : public ::testing::TestWithParam<KeyPressCase> {};

TEST_P(KeyPressOfTest, SpeaksOfTheKeyAsTheCoreTable) {
  const KeyPress press = key_press_of(GetParam().key, GetParam().control, GetParam().alt);
  EXPECT_EQ(press.key, GetParam().press.key);
  EXPECT_EQ(press.control, GetParam().press.control);
  EXPECT_EQ(press.alt, GetParam().press.alt);
}

// Keys on the main block and the keypad stay apart: VK_OEM_PLUS gives plus, VK_ADD gives
// keypad_add. A key without an entry, such as A, becomes other but keeps its modifiers.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPressOfTest,
    ::testing::Values(
        KeyPressCase{"ctrl_r", 'R', true, false, {Key::r, true, false}},
        KeyPressCase{"ctrl_plus", VK_OEM_PLUS, true, false, {Key::plus, true, false}},
        KeyPressCase{"ctrl_minus", VK_OEM_MINUS, true, false, {Key::minus, true, false}},
        KeyPressCase{"ctrl_0", '0', true, false, {Key::digit_0, true, false}},
        KeyPressCase{"keypad_add", VK_ADD, true, false, {Key::keypad_add, true, false}},
        KeyPressCase{
            "refresh", VK_BROWSER_REFRESH, false, false, {Key::browser_refresh, false, false}},
        KeyPressCase{"zoom", VK_ZOOM, false, false, {Key::zoom_in, false, false}},
        KeyPressCase{"alt_right", VK_RIGHT, false, true, {Key::right, false, true}},
        KeyPressCase{"letter_a", 'A', true, false, {Key::other, true, false}}),
    kelvo::testing::ByName());

TEST_F(WebViewPageTest, OnlyTextFieldsGetAContextMenu) {
  const auto page = make_com<FakeMenuArgs>(false);
  const auto field = make_com<FakeMenuArgs>(true);
  view_->context_menu_requested.raise(view_.Get(), page.Get());
  view_->context_menu_requested.raise(view_.Get(), field.Get());
  // Handled with nothing shown in its place means no menu. Left unhandled, as for the field, the
  // engine shows its default one.
  EXPECT_EQ(page->handled, TRUE);
  EXPECT_EQ(field->handled, FALSE);
}

// --- The controller in a window ---

TEST(StartControllerTest, MakesTheControllerInTheWindowAndHandsItOver) {
  const auto environment = make_com<FakeEnvironment>();
  const auto controller = make_com<FakeController>(make_com<FakeWebView>());
  // Not a real window: the value is only passed on and compared, never used as a handle.
  const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
  // A list rather than a single result, so a completion called twice would show. It stores plain
  // pointers; the controller above keeps the object alive for the comparison.
  std::vector<std::pair<HRESULT, ICoreWebView2Controller*>> made;
  // S_OK here means only that the creation has started. The controller comes later through the
  // callback, which is why the list is still empty until the pending completion is invoked.
  ASSERT_EQ(start_controller(environment.Get(), window,
                             [&](HRESULT result, ComPtr<ICoreWebView2Controller> given) {
                               made.emplace_back(result, given.Get());
                             }),
            S_OK);
  EXPECT_EQ(environment->controller_windows, std::vector<HWND>{window});
  ASSERT_EQ(environment->pending_controllers.size(), 1u);
  EXPECT_TRUE(made.empty());
  environment->pending_controllers[0]->Invoke(S_OK, controller.Get());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].first, S_OK);
  EXPECT_EQ(made[0].second, controller.Get());
}

}  // namespace
}  // namespace kelvo::win32
