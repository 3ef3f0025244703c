// The boxes behind Win32DialogService, shown with TaskDialogIndirect (common controls 6, through
// the program's manifest): each is modal to `owner`, centred over it, and returns once it is
// closed. Every button is Kelvo's own with a Polish text, since the system's buttons speak the
// system's language. Main thread only (the one that made `owner`).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/app/dialog_service.h"
#include "core/base/result.h"

namespace kelvo::win32 {

// One "OK"; the box's icon follows `kind` ("warning", "error", else information).
Result<void> show_message_box(HWND owner, const MessageOptions& options);

// "OK" and "Anuluj", "Anuluj" the default: the questions may lead to a loss (a deletion, a
// replaced database), so Enter keeps things as they are. True only for "OK"; closing the box is
// "Anuluj".
Result<bool> show_confirm_box(HWND owner, const std::string& title, const std::string& message);

// Whether the file at `path`, which exists, may be replaced: "Zastąp" or "Anuluj" (the default).
Result<bool> ask_to_replace(HWND owner, const std::string& title,
                            const std::filesystem::path& path);

}  // namespace kelvo::win32
