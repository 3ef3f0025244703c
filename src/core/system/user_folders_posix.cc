// user_folders.h on POSIX systems: the XDG base directories below the user's home.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "core/base/path_text.h"
#include "core/system/user_folders.h"

namespace kelvo {

namespace {

// An XDG variable counts only when it holds an absolute path; otherwise the default applies.
std::filesystem::path absolute_from_env(const char* name) {
  const char* value = std::getenv(name);
  // An empty path means "not set" to the callers; an empty value lands here too, as its first
  // character is the terminator.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

// HOME wins over the user database, which is asked only when HOME is unset or not absolute.
Result<std::filesystem::path> home_dir() {
  if (auto home = absolute_from_env("HOME"); !home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no limit, hence the fixed size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A lookup that matches no entry also returns 0, and only the null `found` tells it apart.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    // `pw_dir` points into `buffer`, so the path must copy it before returning.
    return std::filesystem::path(found->pw_dir);
  }
  return Error{"the home directory of the current user is unknown"};
}

// With HOME=/home/u, XDG_CACHE_HOME=tmp is relative and ignored, giving /home/u/.cache.
Result<std::filesystem::path> base_dir(const char* variable, const char* default_below_home) {
  if (auto dir = absolute_from_env(variable); !dir.empty()) return dir;
  auto home = home_dir();
  if (!home) return home;
  return home.value() / default_below_home;
}

}  // namespace

Result<std::filesystem::path> application_data_dir(std::string_view identifier) {
  auto base = base_dir("XDG_DATA_HOME", ".local/share");
  if (!base) return base;
  return base.value() / path_from_utf8(identifier);
}

Result<std::filesystem::path> webview_profile_dir(std::string_view identifier) {
  auto data = application_data_dir(identifier);
  if (!data) return data;
  return data.value() / "webview";
}

Result<std::filesystem::path> application_cache_dir(std::string_view identifier) {
  auto base = base_dir("XDG_CACHE_HOME", ".cache");
  if (!base) return base;
  return base.value() / path_from_utf8(identifier);
}

// Shares the application's cache folder, so clearing either clears both.
Result<std::filesystem::path> webview_cache_dir(std::string_view identifier) {
  return application_cache_dir(identifier);
}

}  // namespace kelvo
