// user_folders.h on Windows: the known folders. The data follows the user from machine to machine
// (the roaming application data); the web view's profile and cache stay on this machine (the local
// one).
#include "core/system/file_handle_windows.h"
// After windows.h, which they need.
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "core/base/path_text.h"
#include "core/system/user_folders.h"

namespace kelvo {

namespace {

struct TaskMemory {
  void operator()(wchar_t* text) const { ::CoTaskMemFree(text); }
};

Result<std::filesystem::path> known_folder(REFKNOWNFOLDERID id, std::string_view identifier) {
  wchar_t* raw = nullptr;
  // The folder may be missing on a fresh account; whoever writes creates it.
  const HRESULT result = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &raw);
  const std::unique_ptr<wchar_t, TaskMemory> folder(raw);
  if (FAILED(result)) {
    return Error{"the user's application data folder is unknown: " +
                 windows_error_text(static_cast<DWORD>(result))};
  }
  return std::filesystem::path(folder.get()) / path_from_utf8(identifier);
}

}  // namespace

Result<std::filesystem::path> application_data_dir(std::string_view identifier) {
  return known_folder(FOLDERID_RoamingAppData, identifier);
}

// WebView2's user data folder: the whole profile, its own cache included.
Result<std::filesystem::path> webview_profile_dir(std::string_view identifier) {
  return known_folder(FOLDERID_LocalAppData, identifier);
}

Result<std::filesystem::path> application_cache_dir(std::string_view identifier) {
  auto profile = webview_profile_dir(identifier);
  if (!profile) return profile;
  return profile.value() / "cache";
}

Result<std::filesystem::path> webview_cache_dir(std::string_view identifier) {
  return application_cache_dir(identifier);
}

}  // namespace kelvo
