// WebView2Loader: the SDK's WebView2Loader.dll, loaded at run time from one folder (the program's
// own), and its entry point CreateCoreWebView2EnvironmentWithOptions. Loaded this way, a missing or
// wrong loader is an error value that the shell can show, where a linked import would stop the
// program before main; a machine without the WebView2 runtime is told apart by the HRESULT of
// create_environment. Sole owner of the module, which stays loaded while the value lives. Not
// shared between threads: the environment is created on the window's thread, in a single-threaded
// COM apartment.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <WebView2.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <type_traits>
#include <utility>

#include "core/base/result.h"

namespace kelvo {

class WebView2Loader {
 public:
  static constexpr wchar_t kFileName[] = L"WebView2Loader.dll";
  static constexpr char kEntryPoint[] = "CreateCoreWebView2EnvironmentWithOptions";
  // The entry point's type, spelt out so that a new SDK whose declaration differs stops the build
  // (webview2_loader.cc compares it with WebView2.h's).
  using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(
      PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done);

  // Loads <folder>\WebView2Loader.dll, its own dependencies from that folder and System32 only.
  // Fails with the file's path and the system's reason.
  static Result<WebView2Loader> load(const std::filesystem::path& folder);

  // Starts creating an environment on the machine's installed WebView2 runtime, with the web
  // view's profile in `user_data_folder` and `options` (may be null); `done` is called later, from
  // this thread's message loop. Without a runtime this fails at once with
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), and `done` is never called.
  HRESULT create_environment(
      const std::filesystem::path& user_data_folder, ICoreWebView2EnvironmentOptions* options,
      ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const;

 private:
  struct FreeModule {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
  };
  using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, FreeModule>;

  WebView2Loader(Module module, CreateEnvironment create)
      : module_(std::move(module)), create_(create) {}

  Module module_;
  CreateEnvironment create_;
};

}  // namespace kelvo
