/*
 * Assembles the page on a controller that start_controller() delivered earlier. show() takes the
 * view from it, applies the settings and attaches the guards, and only then makes it visible and
 * starts the navigation, so that no entry document loads before the rules are in place. The first
 * step that fails ends show() with its error. The finished object owns the controller and the
 * parts, and passes size, focus and close requests on to them.
 */
#include "platform/windows/web_view_page.h"

#include <utility>

#include "core/webview/app_origin.h"
#include "platform/windows/channel_shim.h"
#include "platform/windows/com_object.h"
#include "platform/windows/web_view_settings.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {

using Microsoft::WRL::ComPtr;

namespace {

// Adds the start scripts, then navigates to the entry document once the view has them, so that
// they run before the page's own script in its first document too.
HRESULT add_scripts_then_navigate(const ComPtr<ICoreWebView2>& view, const PageSetup& setup) {
  // The line break keeps the two scripts apart: a comment on the last line of the first would
  // otherwise swallow the beginning of the second.
  const std::wstring scripts = wide_from_utf8(channel_shim_script() + "\n" + setup.start_script);
  const std::wstring entry = wide_from_utf8(app_url(setup.entry));
  // The callback runs after show() has returned and its setup is gone, so it holds its own
  // reference to the view and copies of the address and of the failure function.
  const auto added =
      make_callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
                    IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
          [view, entry, failed = setup.failed](HRESULT result, LPCWSTR) {
            // By now show() has returned a page, so a refusal can only be told through failed(); a
            // refusal at once is the HRESULT returned below, which show() turns into its own
            // error.
            if (FAILED(result)) {
              failed("the web view refused the page's start script");
              return S_OK;
            }
            view->Navigate(entry.c_str());
            return S_OK;
          });
  return view->AddScriptToExecuteOnDocumentCreated(scripts.c_str(), added.Get());
}

}  // namespace

Result<std::unique_ptr<WebViewPage>> WebViewPage::show(
    const ComPtr<ICoreWebView2Environment>& environment,
    const ComPtr<ICoreWebView2Controller>& controller, PageSetup setup, RECT bounds) {
  ComPtr<ICoreWebView2> view;
  if (FAILED(controller->get_CoreWebView2(&view))) return Error{"the web view has no page"};
  if (auto settings = apply_web_view_settings(view); !settings) return Error{settings.error()};
  auto assets = AssetServer::serve(environment, view, setup.assets);
  if (!assets) return Error{assets.error()};
  auto navigation = NavigationGuard::guard(view);
  if (!navigation) return Error{navigation.error()};
  auto channel =
      PageChannel::open(view, setup.router, setup.main_thread, setup.window_label, setup.painted);
  if (!channel) return Error{channel.error()};
  auto keys = KeyPolicy::refuse_browser_keys(controller);
  if (!keys) return Error{keys.error()};
  auto menus = ContextMenuPolicy::limit(view);
  if (!menus) return Error{menus.error()};
  // Only the timer, which has a single owner, is moved out of setup: the start script, the entry
  // and failed are still needed by add_scripts_then_navigate().
  auto close = CloseGuard::guard(view, std::move(setup.close_timer), setup.close_window);
  if (!close) return Error{close.error()};
  auto recovery = PageRecovery::watch(view, setup.clock);
  if (!recovery) return Error{recovery.error()};

  // From here on an early return destroys the page, whose destructor closes the controller; the
  // returns above leave the controller to the caller.
  std::unique_ptr<WebViewPage> page(
      new WebViewPage(controller, std::move(assets.value()), std::move(navigation.value()),
                      std::move(channel.value()), std::move(keys.value()), std::move(menus.value()),
                      std::move(close.value()), std::move(recovery.value())));
  // Sized before it is made visible, so the page does not first appear with other bounds.
  page->resize(bounds);
  if (FAILED(controller->put_IsVisible(TRUE))) return Error{"the web view cannot be shown"};
  if (FAILED(add_scripts_then_navigate(view, setup))) {
    return Error{"the web view refused the page's start script"};
  }
  page->focus();
  return page;
}

WebViewPage::WebViewPage(ComPtr<ICoreWebView2Controller> controller, AssetServer assets,
                         NavigationGuard navigation, PageChannel channel, KeyPolicy keys,
                         ContextMenuPolicy menus, std::unique_ptr<CloseGuard> close,
                         std::unique_ptr<PageRecovery> recovery)
    : controller_(std::move(controller)),
      assets_(std::move(assets)),
      navigation_(std::move(navigation)),
      channel_(std::move(channel)),
      keys_(std::move(keys)),
      menus_(std::move(menus)),
      close_(std::move(close)),
      recovery_(std::move(recovery)) {}

// The body runs before the members are destroyed, so the controller is closed while the guards
// still exist; they then go in reverse order, recovery_ first and the controller's reference last.
WebViewPage::~WebViewPage() { controller_->Close(); }

void WebViewPage::resize(RECT bounds) { controller_->put_Bounds(bounds); }

void WebViewPage::focus() { controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC); }

// Closes nothing itself: the close guard got the timer and the function that destroys the window
// in show().
void WebViewPage::close_requested() { close_->close_requested(); }

HRESULT start_controller(ICoreWebView2Environment* environment, HWND window, ControllerDone done) {
  const auto made = make_callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                  IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      [done = std::move(done)](HRESULT result, ICoreWebView2Controller* controller) {
        // The pointer is only lent for the length of this call; the ComPtr adds a reference, so
        // done may keep the controller.
        done(result, ComPtr<ICoreWebView2Controller>(controller));
        return S_OK;
      });
  return environment->CreateCoreWebView2Controller(window, made.Get());
}

}  // namespace kelvo::win32
