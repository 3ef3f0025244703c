/*
 * Brings up the web view in stages. start() does the synchronous part: it finds the program's
 * folder, loads the loader, prepares the profile and asks for an environment. The rest runs in
 * callbacks: environment_ready() asks for a controller, and controller_ready() builds the page and
 * connects the window's events to it. A failure in a callback goes to fail(), since start() has
 * already returned by then.
 */
#include "platform/windows/window_web_view.h"

#include <utility>

#include "core/system/file_handle_windows.h"
#include "core/system/user_folders.h"
#include "platform/windows/com_object.h"
#include "platform/windows/environment_options.h"
#include "platform/windows/profile_folder.h"
#include "platform/windows/program_file.h"

namespace kelvo::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// What start() answers when Windows has no WebView2 runtime to start.
constexpr char kWebView2RuntimeMissing[] =
    "Kelvo potrzebuje środowiska Microsoft Edge WebView2. Zainstaluj je ze strony "
    "https://developer.microsoft.com/microsoft-edge/webview2/ i uruchom Kelvo ponownie.";

RECT client_area(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  return client;
}

}  // namespace

std::string environment_error(HRESULT result) {
  // The missing runtime is recognised by this one code, 0x80070002, which is Win32 error 2 wrapped
  // as an HRESULT. Other codes get the system's text. Controller failures pass through here as
  // well.
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return kWebView2RuntimeMissing;
  return "cannot start Microsoft Edge WebView2: " + windows_error_text(static_cast<DWORD>(result));
}

Result<std::unique_ptr<WindowWebView>> WindowWebView::start(
    MainWindow& window, const AppDescriptor& app, RequestRouter& router,
    const std::string& start_script, std::shared_ptr<Win32MainThread> main_thread) {
  auto program = program_file();
  if (!program) return Error{program.error()};
  auto loader = WebView2Loader::load(program.value().parent_path());
  if (!loader) return Error{loader.error()};
  auto profile = webview_profile_dir(app.identifier);
  if (!profile) return Error{profile.error()};
  // The folder has to be ready before create_environment() below is given its path.
  if (auto ready = prepare_profile_folder(profile.value()); !ready) return Error{ready.error()};

  // Constructing the object also starts the reveal's timer. From here on, an early return destroys
  // it, and its destructor shuts the main thread's queue down.
  std::unique_ptr<WindowWebView> web_view(new WindowWebView(
      window, app, router, start_script, std::move(main_thread), std::move(loader.value())));
  WindowWebView* self = web_view.get();
  const auto started =
      make_callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                    IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
          [self, alive = std::weak_ptr<int>(self->alive_)](HRESULT result,
                                                           ICoreWebView2Environment* environment) {
            // The handler may outlive the object, so it holds only a weak reference to alive_ and
            // tests it before touching `self`. The test suffices because callbacks and destruction
            // share the main thread.
            if (!alive.expired()) self->environment_ready(result, environment);
            return S_OK;
          });
  if (const HRESULT result = self->loader_.create_environment(
          profile.value(), environment_options().Get(), started.Get());
      FAILED(result)) {
    return Error{environment_error(result)};
  }
  return web_view;
}

WindowWebView::WindowWebView(MainWindow& window, const AppDescriptor& app, RequestRouter& router,
                             std::string start_script, std::shared_ptr<Win32MainThread> main_thread,
                             WebView2Loader loader)
    : window_(window),
      app_(app),
      router_(router),
      start_script_(std::move(start_script)),
      main_thread_(std::move(main_thread)),
      loader_(std::move(loader)),
      reveal_(main_thread_->timer(), [&window] { window.reveal(); }) {}

WindowWebView::~WindowWebView() {
  // The window outlives this object and its handlers hold a raw pointer to the page, so they are
  // cleared before the page is destroyed.
  window_.on_close(nullptr);
  window_.on_resize(nullptr);
  window_.on_focus(nullptr);
  page_.reset();
  main_thread_->shut_down();  // here, on the main thread, though a worker may still hold it
}

void WindowWebView::environment_ready(HRESULT result, ICoreWebView2Environment* environment) {
  if (FAILED(result)) return fail(environment_error(result));
  // The ComPtr takes its own reference, which keeps the environment for controller_ready() after
  // this callback returns.
  environment_ = environment;
  const HRESULT started =
      start_controller(environment, window_.handle(),
                       [this, alive = std::weak_ptr<int>(alive_)](
                           HRESULT made, ComPtr<ICoreWebView2Controller> controller) {
                         if (!alive.expired()) controller_ready(made, controller);
                       });
  if (FAILED(started)) fail(environment_error(started));
}

void WindowWebView::controller_ready(HRESULT result,
                                     const ComPtr<ICoreWebView2Controller>& controller) {
  if (FAILED(result)) return fail(environment_error(result));
  const WindowSettings& settings = app_.windows.front();
  auto page = WebViewPage::show(
      environment_, controller,
      PageSetup{app_.assets, router_, main_thread_, settings.label, settings.entry, start_script_,
                main_thread_->timer(), [this] { window_.close(); },
                [this](std::string reason) { fail(std::move(reason)); },
                [this] { reveal_.painted(); }},
      client_area(window_.handle()));
  if (!page) return fail(page.error());
  // The page is stored before the window's handlers take its raw pointer. They are connected only
  // on success, so a failed start leaves none pointing at a missing page.
  page_ = std::move(page.value());
  window_.on_resize([page = page_.get()](RECT client) { page->resize(client); });
  window_.on_close([page = page_.get()] { page->close_requested(); });
  window_.on_focus([page = page_.get()] { page->focus(); });
}

void WindowWebView::fail(std::string reason) {
  // The first reason is kept: if the controller fails and another report follows while the window
  // closes, failure() still gives the controller's.
  if (!failure_) failure_ = std::move(reason);
  window_.close();
}

}  // namespace kelvo::win32
