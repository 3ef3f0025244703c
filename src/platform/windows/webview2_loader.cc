/*
 * Loads WebView2Loader.dll from a given folder and keeps its entry point for later calls. load()
 * builds the full path, loads the module and looks up the function, and each step that fails
 * returns an error naming the file. The module and the function pointer then move together into
 * one WebView2Loader, through which create_environment() makes its call.
 */
#include "platform/windows/webview2_loader.h"

#include <type_traits>

#include "core/base/path_text.h"
#include "core/system/file_handle_windows.h"
#include "core/system/file_io.h"

namespace kelvo {

static_assert(std::is_same_v<decltype(&::CreateCoreWebView2EnvironmentWithOptions),
                             WebView2Loader::CreateEnvironment>,
              "WebView2.h declares the loader's entry point differently");

Result<WebView2Loader> WebView2Loader::load(const std::filesystem::path& folder) {
  // The search flags want a full path; the current folder is never searched.
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(folder / kFileName, error);
  if (error) {
    return Error{"cannot load " + utf8_from_path(folder / kFileName) + ": " + os_error_text(error)};
  }
  Module module(::LoadLibraryExW(file.c_str(), nullptr,
                                 LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (!module) {
    return Error{"cannot load " + utf8_from_path(file) + ": " +
                 windows_error_text(::GetLastError())};
  }
  const FARPROC entry = ::GetProcAddress(module.get(), kEntryPoint);
  // Returning here also unloads the DLL, since `module` already owns it.
  if (entry == nullptr) {
    return Error{utf8_from_path(file) + " has no " + kEntryPoint + ": " +
                 windows_error_text(::GetLastError())};
  }
  // Through the generic function type, which GCC lets become any other without a warning.
  const auto create = reinterpret_cast<CreateEnvironment>(reinterpret_cast<void (*)()>(entry));
  // The pointer is valid only while the module stays loaded, so both go into the same object.
  return WebView2Loader(std::move(module), create);
}

HRESULT WebView2Loader::create_environment(
    const std::filesystem::path& user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* done) const {
  // A null browser folder selects the installed runtime, and the HRESULT goes back unchanged.
  return create_(nullptr, user_data_folder.c_str(), options, done);
}

}  // namespace kelvo
