// The native boxes behind DialogService, shown on the GTK main thread (main thread only): file
// choosers (GtkFileChooserNative, one GtkFileFilter per page filter) and message and question boxes
// (GtkMessageDialog), all modal to `parent`. Each call returns at once; `answer` runs once, on the
// main thread, when the user has answered or the box went away unanswered (which counts as a
// cancel).
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "core/app/dialog_service.h"

namespace kelvo::gtk {

using DialogAnswer = std::function<void(nlohmann::json)>;

// Answers null when cancelled, else the path, or with `multiple` a list of paths.
void show_open_chooser(GtkWindow* parent, const OpenDialogOptions& options, DialogAnswer answer);
// Answers null when cancelled, else the chosen path.
void show_save_chooser(GtkWindow* parent, const SaveDialogOptions& options, DialogAnswer answer);
// Answers null once the box is closed.
void show_message_box(GtkWindow* parent, const MessageOptions& options, DialogAnswer answer);
// Answers true when accepted, false when cancelled or closed.
void show_confirm_box(GtkWindow* parent, const std::string& message, DialogAnswer answer);

// A glob matching "*.ext" in any letter case ("kelvo" -> "*.[kK][eE][lL][vV][oO]").
std::string extension_pattern(const std::string& extension);

}  // namespace kelvo::gtk
