// The web view's profile folder, made ready before WebView2 is started on it: made when missing,
// and checked to take a file, so that a folder the user cannot write stops the start with its
// path and the system's reason rather than with the engine's bare error code. Any thread.
#pragma once

#include <filesystem>

#include "core/base/result.h"

namespace kelvo::win32 {

Result<void> prepare_profile_folder(const std::filesystem::path& folder);

}  // namespace kelvo::win32
