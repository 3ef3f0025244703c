// The file dialogs behind Win32DialogService: IFileOpenDialog and IFileSaveDialog, modal to
// `owner`, with the page's filters (each one entry of the type list, the first chosen), the page's
// title or a Polish one, Kelvo's Polish labels on the accepting and the cancelling button, and the
// folder and name of `defaultPath` (a folder starts the dialog there; a file's path starts it in
// that file's folder with its name filled in; a bare name goes into the name field; a folder that
// cannot be reached is passed over). Paths are answered as the system names them, however long.
// Main thread only, in a single-threaded COM apartment.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/app/dialog_service.h"
#include "core/base/result.h"

namespace kelvo::win32 {

// Null when cancelled; the chosen path; or, with `multiple`, the list of chosen paths.
Result<nlohmann::json> show_open_dialog(HWND owner, const OpenDialogOptions& options);

// Null when cancelled, else the chosen path. The system's question before replacing a file speaks
// the system's language, so Kelvo asks its own (task_dialogs.h), titled `title`: "Zastąp"
// answers the path, "Anuluj" shows the dialog again on that name, to pick another one.
Result<nlohmann::json> show_save_dialog(HWND owner, const SaveDialogOptions& options,
                                        const std::string& title);

}  // namespace kelvo::win32
