// The floor of the desktop benchmarks (bench/desktop/): Kelvo's own window, web context and web
// view with every setting the program uses, showing a one-line page instead of the interface. Its
// start script prints "painted" on standard output once the page is parsed and its line has been
// drawn, as kelvo_paint_probe does for the project list; so the benchmarks time the web engine
// alone from exec to a drawn page the same way, and weigh its processes once idle.
#include <gtk/gtk.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

#include "after_next_paint.h"
#include "core/app/app_descriptor.h"
#include "core/channel/request_table.h"
#include "core/system/user_folders.h"
#include "core/webview/app_origin.h"
#include "platform/gtk/asset_scheme.h"
#include "platform/gtk/request_filter.h"
#include "platform/gtk/web_view_factory.h"

namespace {

constexpr std::string_view kPage =
    "<!doctype html><html lang=\"pl\"><head><meta charset=\"UTF-8\"><title>Kelvo</title></head>"
    "<body><p>Kelvo</p></body></html>";

// Once the page's next rendering update is over, by the rule kelvo_paint_probe is timed by.
constexpr std::string_view kStartScript = R"js(
  document.addEventListener('DOMContentLoaded', () =>
    afterNextPaint(() => window.webkit.messageHandlers.floor.postMessage('')));
)js";

void on_painted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
  std::puts("painted");
  std::fflush(stdout);
}

}  // namespace

int main() {
  using namespace kelvo::gtk;
  if (!gtk_init_check(nullptr, nullptr)) return 101;
  const std::string identifier =
      kelvo::make_app_descriptor(kelvo::service_request_names()).identifier;
  const auto data = kelvo::webview_profile_dir(identifier);
  const auto cache = kelvo::webview_cache_dir(identifier);
  if (!data || !cache) return 101;

  const std::span<const std::uint8_t> page(reinterpret_cast<const std::uint8_t*>(kPage.data()),
                                           kPage.size());
  const kelvo::AssetStore store({{"/index.html", page}});
  AssetScheme assets(store);
  const GObjectPtr<WebKitWebContext> context =
      make_web_context(assets, {data.value(), cache.value()}, false);
  const GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  webkit_user_content_manager_register_script_message_handler(content.get(), "floor");
  g_signal_connect(content.get(), "script-message-received::floor", G_CALLBACK(on_painted),
                   nullptr);
  WebKitWebView* view =
      make_web_view(context.get(), content.get(), with_after_next_paint(kStartScript), false);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 680, 560);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  bool failed = false;
  const OutsideRequestFilter filter(
      cache.value() / "request-filter", content.get(), [&] { assets.open(); },
      [&](const std::string&) {
        failed = true;
        gtk_widget_destroy(window);
      });
  webkit_web_view_load_uri(view, kelvo::app_url("index.html").c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return failed ? 101 : 0;
}
