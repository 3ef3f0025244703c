// The filter of outside requests on its own, in a real web view whose page has no
// Content-Security-Policy: every kind of request the page can make to a local server fails and
// the server sees nothing, while the page itself (at the app's origin) loads. The same page in a
// view without the filter does reach the server, so the test can see a request at all.
#include "platform/gtk/request_filter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "desktop/main_loop.h"
#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {
namespace {

using namespace std::chrono_literals;

// A loopback server that only counts the connections made to it.
class CountingServer {
 public:
  CountingServer() : service_(g_socket_service_new()) {
    const GObjectPtr<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    const GObjectPtr<GSocketAddress> wanted(g_inet_socket_address_new(loopback.get(), 0));
    GSocketAddress* bound = nullptr;
    GError* raw_error = nullptr;
    g_socket_listener_add_address(G_SOCKET_LISTENER(service_.get()), wanted.get(),
                                  G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr, &bound,
                                  &raw_error);
    const GErrorPtr error(raw_error);
    EXPECT_FALSE(error) << error->message;
    if (bound != nullptr) {
      port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    }
    g_signal_connect(service_.get(), "incoming", G_CALLBACK(on_incoming), this);
    g_socket_service_start(service_.get());
  }
  ~CountingServer() { g_socket_service_stop(service_.get()); }

  guint16 port() const { return port_; }
  int connections() const { return connections_; }

 private:
  static gboolean on_incoming(GSocketService*, GSocketConnection*, GObject*, CountingServer* self) {
    ++self->connections_;
    return FALSE;  // the connection is dropped
  }

  GObjectPtr<GSocketService> service_;
  guint16 port_ = 0;
  int connections_ = 0;
};

// Each kind of request, to `origin`; the page's title becomes the JSON of their outcomes once all
// have settled (the beacon, which has no outcome, is sent first).
std::string probe_page(const std::string& origin) {
  return R"(<!doctype html><title>asking</title><script>
const origin = ')" +
         origin + R"(';
const outcome = (promise) => promise.then(() => 'reached', () => 'refused');
const settle = (start) => outcome(new Promise(start));
navigator.sendBeacon(origin + '/beacon', 'x');
Promise.all([
  outcome(fetch(origin + '/fetch')),
  settle((reached, refused) => {
    const request = new XMLHttpRequest();
    request.onload = reached;
    request.onerror = refused;
    request.open('GET', origin + '/xhr');
    request.send();
  }),
  settle((reached, refused) => {
    const image = new Image();
    image.onload = reached;
    image.onerror = refused;
    image.src = origin + '/image.png';
  }),
  settle((reached, refused) => {
    const socket = new WebSocket(origin.replace('http', 'ws') + '/socket');
    socket.onopen = reached;
    socket.onerror = refused;
  }),
]).then((outcomes) => { document.title = JSON.stringify(outcomes); });
</script>)";
}

void serve_probe(WebKitURISchemeRequest* request, gpointer page) {
  const auto& html = *static_cast<const std::string*>(page);
  const GObjectPtr<GInputStream> stream(
      g_memory_input_stream_new_from_data(html.data(), static_cast<gssize>(html.size()), nullptr));
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(html.size()),
                                   "text/html");
}

class RequestFilterTest : public testing::Test {
 protected:
  void SetUp() override {
    page_ = probe_page("http://127.0.0.1:" + std::to_string(server_.port()));
    context_.reset(webkit_web_context_new_ephemeral());
    webkit_web_context_register_uri_scheme(context_.get(), "kelvo", serve_probe, &page_, nullptr);
    store_ = std::filesystem::temp_directory_path() /
             ("kelvo-request-filter-" + std::to_string(::getpid()));
  }
  void TearDown() override {
    if (window_ != nullptr) gtk_widget_destroy(window_);
    std::filesystem::remove_all(store_);
  }

  // Shows the probe page at the app's origin: once the view has the filter, or at once without.
  void show_probe(bool filtered) {
    content_.reset(webkit_user_content_manager_new());
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                              "user-content-manager", content_.get(), nullptr));
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));
    gtk_widget_show_all(window_);
    view_ = view;
    const auto load = [view] { webkit_web_view_load_uri(view, "kelvo://main/index.html"); };
    if (!filtered) {
      load();
      return;
    }
    filter_.emplace(store_, content_.get(), load,
                    [](const std::string& error) { ADD_FAILURE() << error; });
  }
  std::string title() const {
    const char* title = webkit_web_view_get_title(view_);
    return title != nullptr ? title : "";
  }

  CountingServer server_;
  std::string page_;
  GObjectPtr<WebKitWebContext> context_;
  GObjectPtr<WebKitUserContentManager> content_;
  std::filesystem::path store_;
  std::optional<OutsideRequestFilter> filter_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

TEST_F(RequestFilterTest, RefusesEveryRequestOutsideTheAppsOrigin) {
  show_probe(true);
  ASSERT_TRUE(turn_until([&] { return title().starts_with("["); }, 30s))
      << "the page did not load or its requests never settled: " << title();
  EXPECT_EQ(title(), R"(["refused","refused","refused","refused"])");
  EXPECT_EQ(server_.connections(), 0);
}

TEST_F(RequestFilterTest, WithoutItThePageReachesTheServer) {
  show_probe(false);
  EXPECT_TRUE(turn_until([&] { return server_.connections() > 0; }, 30s));
}

}  // namespace
}  // namespace kelvo::gtk
