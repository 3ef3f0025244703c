// Right-clicks show no browser menu: outside text fields nothing at all (no "Reload", no "Back"),
// and in a text field (the title field, the editor) only the text actions, in Polish, whatever the
// system language. Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <array>

namespace kelvo::gtk {

// The labels of the text-field menu, in order (separators aside).
inline constexpr std::array<const char*, 6> kTextMenuLabels = {
    "Cofnij", "Wytnij", "Kopiuj", "Wklej", "Usuń", "Zaznacz wszystko"};

void limit_context_menu(WebKitWebView* view);

}  // namespace kelvo::gtk
