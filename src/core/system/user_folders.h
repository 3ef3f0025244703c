// The per-user folders of the application, named by its identifier ("com.kelvo.notes"), resolved
// in this one place so that the SQL bridge, the database commands and the window shell agree. An
// interface with one implementation per operating system: user_folders_posix.cc follows the XDG
// base directories, user_folders_windows.cc the known folders (the data in the roaming application
// data, the web view's folders in the local one). Nothing is created here.
// Reads the environment: any thread, as long as nobody changes the environment meanwhile.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/base/result.h"

namespace kelvo {

// Holds "kelvo.db" and its backups: $XDG_DATA_HOME/com.kelvo.notes
// (~/.local/share/com.kelvo.notes); on Windows %APPDATA%\com.kelvo.notes.
Result<std::filesystem::path> application_data_dir(std::string_view identifier);

// The web view's persistent profile (the page's local storage): <application data dir>/webview;
// on Windows %LOCALAPPDATA%\com.kelvo.notes.
Result<std::filesystem::path> webview_profile_dir(std::string_view identifier);

// What the program can always make again (the search index's files, the web view's cache):
// $XDG_CACHE_HOME/com.kelvo.notes (~/.cache/com.kelvo.notes); on Windows
// %LOCALAPPDATA%\com.kelvo.notes\cache.
Result<std::filesystem::path> application_cache_dir(std::string_view identifier);

// The web view's disposable cache: the application cache folder.
Result<std::filesystem::path> webview_cache_dir(std::string_view identifier);

}  // namespace kelvo
