#include "platform/windows/win32_window_shell.h"

#include <wrl/client.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <utility>

#include "core/system/file_handle_windows.h"
#include "core/system/user_folders.h"
#include "platform/windows/program_file.h"
#include "platform/windows/webview2_loader.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {

namespace {

// What run() answers when Windows has no WebView2 runtime to start.
constexpr char kWebView2RuntimeMissing[] =
    "Kelvo potrzebuje środowiska Microsoft Edge WebView2. Zainstaluj je ze strony "
    "https://developer.microsoft.com/microsoft-edge/webview2/ i uruchom Kelvo ponownie.";

using Microsoft::WRL::ComPtr;

std::wstring window_class_of(const AppDescriptor& app) {
  return wide_from_utf8(app.identifier + ".window");
}

// What the runtime answers, once it has started (or failed to start) the environment.
struct EnvironmentStart {
  HWND window = nullptr;
  HRESULT result = S_OK;
  ComPtr<ICoreWebView2Environment> environment;
};

// The completion handler that WebView2 calls on this thread's message loop. A failure closes the
// window, so that run() ends with it.
class EnvironmentStarted final : public ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler {
 public:
  explicit EnvironmentStarted(std::shared_ptr<EnvironmentStart> start) : start_(std::move(start)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown ||
        id == IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler) {
      *object = static_cast<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, ICoreWebView2Environment* environment) override {
    start_->result = result;
    start_->environment = environment;
    if (FAILED(result)) ::DestroyWindow(start_->window);
    return S_OK;
  }

 private:
  ~EnvironmentStarted() = default;
  std::shared_ptr<EnvironmentStart> start_;
  std::atomic<ULONG> references_{1};
};

std::string environment_error(HRESULT result) {
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return kWebView2RuntimeMissing;
  return "cannot start Microsoft Edge WebView2: " + windows_error_text(static_cast<DWORD>(result));
}

}  // namespace

Result<ShellStart> Win32WindowShell::initialise(const AppDescriptor& app) {
  auto com = ComApartment::enter();
  if (!com) return Error{com.error()};
  com_.emplace(std::move(com.value()));
  auto first = instance_.claim(wide_from_utf8(app.identifier), window_class_of(app),
                               wide_from_utf8(app.windows.front().title));
  if (!first) return Error{first.error()};
  return first.value() ? ShellStart::open_window : ShellStart::already_running;
}

DialogService& Win32WindowShell::dialogs() { return dialogs_; }

Result<void> Win32WindowShell::run(const AppDescriptor& app, RequestRouter& /*router*/,
                                   const std::string& /*start_script*/) {
  auto window = MainWindow::open(window_class_of(app), app.windows.front());
  if (!window) return Error{window.error()};
  window_ = std::move(window.value());
  if (auto attached = dialogs_.attach(window_->handle(), app.product_name); !attached) {
    return attached;
  }

  auto program = program_file();
  if (!program) return Error{program.error()};
  auto loader = WebView2Loader::load(program.value().parent_path());
  if (!loader) return Error{loader.error()};
  auto profile = webview_profile_dir(app.identifier);
  if (!profile) return Error{profile.error()};

  // Shared with the handler, which WebView2 may hold longer than this call runs.
  const auto start = std::make_shared<EnvironmentStart>();
  start->window = window_->handle();
  ComPtr<EnvironmentStarted> started;
  started.Attach(new EnvironmentStarted(start));
  if (const HRESULT result = loader.value().create_environment(profile.value(), started.Get());
      FAILED(result)) {
    return Error{environment_error(result)};
  }

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  dialogs_.shut_down();
  if (FAILED(start->result)) return Error{environment_error(start->result)};
  return {};
}

void Win32WindowShell::report_startup_failure(const StartupFailureNotice& notice) {
  // Over the window when there is one, so that it cannot be used behind the box.
  const std::wstring text = wide_from_utf8(notice.summary + "\n\n" + notice.details);
  const std::wstring title = wide_from_utf8(notice.title);
  ::MessageBoxW(window_ ? window_->handle() : nullptr, text.c_str(), title.c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace kelvo::win32
