#include "platform/gtk/gtk_window_shell.h"

#include <optional>
#include <string>

#include "core/system/user_folders.h"
#include "core/webview/app_origin.h"
#include "platform/gtk/asset_scheme.h"
#include "platform/gtk/close_guard.h"
#include "platform/gtk/context_menu_policy.h"
#include "platform/gtk/glib_handles.h"
#include "platform/gtk/key_policy.h"
#include "platform/gtk/navigation_guard.h"
#include "platform/gtk/page_channel.h"
#include "platform/gtk/page_recovery.h"
#include "platform/gtk/request_filter.h"
#include "platform/gtk/web_view_factory.h"
#include "platform/gtk/window_reveal.h"

namespace kelvo::gtk {
namespace {

Result<ProfileFolders> profile_folders(std::string_view identifier) {
  auto data = webview_profile_dir(identifier);
  if (!data) return Error{data.error()};
  auto cache = webview_cache_dir(identifier);
  if (!cache) return Error{cache.error()};
  return ProfileFolders{data.value(), cache.value()};
}

GObjectPtr<GdkPixbuf> icon_pixbuf(const WindowIcon& icon) {
  // Straight alpha, as GdkPixbuf wants it; the bytes belong to the descriptor, which outlives it.
  return GObjectPtr<GdkPixbuf>(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE,
                                                        8, WindowIcon::kSize, WindowIcon::kSize,
                                                        WindowIcon::kSize * 4, nullptr, nullptr));
}

// The installed theme's icon (sharp at every size), or the compiled-in one where no theme has it: a
// run from the build folder, or a prefix outside the icon search path.
void set_window_icon(GtkWindow* window, const AppDescriptor& app) {
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), app.identifier.c_str())) {
    gtk_window_set_icon_name(window, app.identifier.c_str());
    return;
  }
  const GObjectPtr<GdkPixbuf> icon = icon_pixbuf(app.icon);
  gtk_window_set_icon(window, icon.get());
}

// WebDriver asks for a view to drive; the app's own window is the one it gets.
WebKitWebView* view_for_automation(WebKitAutomationSession*, WebKitWebView* view) { return view; }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                           WebKitWebView* view) {
  const std::unique_ptr<WebKitApplicationInfo, decltype(&webkit_application_info_unref)> info(
      webkit_application_info_new(), &webkit_application_info_unref);
  webkit_application_info_set_name(info.get(), "kelvo-automation");
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect_object(session, "create-web-view", G_CALLBACK(view_for_automation), view,
                          GConnectFlags{});
}

}  // namespace

GtkWindowShell::GtkWindowShell(ShellOptions options) : options_(options) {}

Result<ShellStart> GtkWindowShell::initialise(const AppDescriptor& app) {
  // WM_CLASS (X11) and the application id (Wayland) name the desktop entry, so task bars group the
  // window under its launcher.
  g_set_prgname(app.identifier.c_str());
  g_set_application_name(app.product_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return Error{"cannot open the display"};
  gdk_set_program_class(app.identifier.c_str());  // after the start, which sets it from the name
  auto data_dir = application_data_dir(app.identifier);
  if (!data_dir) return Error{data_dir.error()};
  auto claimed = instance_.claim(app.identifier, data_dir.value());
  if (!claimed) return Error{claimed.error()};
  return claimed.value() ? ShellStart::open_window : ShellStart::already_running;
}

DialogService& GtkWindowShell::dialogs() { return dialogs_; }

Result<void> GtkWindowShell::run(const AppDescriptor& app, RequestRouter& router,
                                 const std::string& start_script) {
  if (app.windows.size() != 1) return Error{"the desktop program shows exactly one window"};
  const WindowSettings& settings = app.windows.front();
  auto folders = profile_folders(app.identifier);
  if (!folders) return Error{folders.error()};

  // The context's handler of the app origin: declared first, so that it outlives the context.
  AssetScheme assets(app.assets);
  const GObjectPtr<WebKitWebContext> context =
      make_web_context(assets, folders.value(), options_.automation);
  const GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  WebKitWebView* view =
      make_web_view(context.get(), content.get(), start_script, options_.automation);
  // The window keeps the app's minimum size because its only child asks for it.
  gtk_widget_set_size_request(GTK_WIDGET(view), settings.min_width, settings.min_height);
  guard_navigation(view);
  limit_context_menu(view);
  refuse_browser_keys(view);
  if (options_.watch_view != nullptr) options_.watch_view(view);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), settings.width, settings.height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (options_.automation) {
    g_signal_connect_object(context.get(), "automation-started", G_CALLBACK(on_automation_started),
                            view, GConnectFlags{});
    // WebDriver ends its session by closing the page.
    g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  }

  const PageChannel channel(view, router, settings.label);
  // Closing waits for the page to save what it still holds (at most two seconds).
  const CloseGuard close_guard(GTK_WINDOW(window), view);
  const PageRecovery recovery(view);
  dialogs_.set_parent(GTK_WINDOW(window));
  // The filter compiles while the web engine starts; the page waits for it.
  std::optional<std::string> filter_failure;
  const OutsideRequestFilter filter(
      folders.value().cache / "request-filter", content.get(), [&] { assets.open(); },
      [&](const std::string& error) {
        filter_failure = error;
        gtk_widget_destroy(window);
      });
  webkit_web_view_load_uri(view, app_url(settings.entry).c_str());
  // The web engine's processes start now and take a few hundred milliseconds before the page asks
  // for anything; what is left to set up (each of these loads GTK's icon theme) happens meanwhile.
  instance_.answer_later_starts(GTK_WINDOW(window));
  set_window_icon(GTK_WINDOW(window), app);
  // Shown once the page is painted, so the window never shows the web view's empty colour.
  const WindowReveal reveal(GTK_WINDOW(window), view);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  gtk_main();

  instance_.forget_window();
  dialogs_.set_parent(nullptr);
  dialogs_.shut_down();
  if (filter_failure) return Error{*filter_failure};
  return {};
}

void GtkWindowShell::report_startup_failure(const StartupFailureNotice& notice) {
  // GTK could not open the display, or was never started: standard error is all there is.
  if (gdk_display_get_default() == nullptr) return;
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_NONE, "%s", notice.summary.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s", notice.details.c_str());
  gtk_window_set_title(GTK_WINDOW(box), notice.title.c_str());
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
  gtk_dialog_add_button(GTK_DIALOG(box), "OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  // As a desktop program's error box does, it holds the start until the user has read it.
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

}  // namespace kelvo::gtk
