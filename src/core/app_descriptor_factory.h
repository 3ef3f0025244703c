// Assembles Kelvo's compiled-in AppDescriptor: identity, the window "main", the permission table,
// the embedded page, the window icon and the SQL bridge settings. Any thread (start-up runs it on a
// thread of its own with an 8 MiB stack).
#pragma once

#include "app_descriptor.h"

namespace kelvo {

// `migrations` is the list registered for "sqlite:kelvo.db".
AppDescriptor make_app_descriptor(std::vector<Migration> migrations);

// The 32 x 32 RGBA window icon compiled in from src/core/window_icon.rgba.
WindowIcon embedded_window_icon();

}  // namespace kelvo
