// The per-user folders of Kelvo, resolved in this one place so that the SQL bridge, the database
// commands and the window shell agree. One implementation per platform (user_folders_posix.cc on
// Linux, following the XDG base directories). Nothing is created here.
// Reads the environment: any thread, as long as nobody changes the environment meanwhile.
#pragma once

#include <filesystem>
#include <string_view>

#include "result.h"

namespace kelvo {

inline constexpr std::string_view kAppIdentifier = "com.kelvo.notes";

// Holds "kelvo.db" and its backups: $XDG_DATA_HOME/com.kelvo.notes
// (~/.local/share/com.kelvo.notes).
Result<std::filesystem::path> application_data_dir();

// The web view's persistent profile (the page's local storage): <application data dir>/webview.
Result<std::filesystem::path> webview_profile_dir();

// The web view's disposable cache: $XDG_CACHE_HOME/com.kelvo.notes (~/.cache/com.kelvo.notes).
Result<std::filesystem::path> webview_cache_dir();

}  // namespace kelvo
