#include "platform/gtk/automation/context_menu_log.h"

#include <iostream>
#include <string>

namespace kelvo::gtk {
namespace {

// An item keeps its label only in its GtkAction, which WebKit still makes for GTK 3.
std::string label_of(WebKitContextMenuItem* item) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* action = webkit_context_menu_item_get_action(item);
  const char* label = action != nullptr ? gtk_action_get_label(action) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return label != nullptr ? label : "(no label)";
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                         gpointer) {
  std::string labels;
  for (GList* item = webkit_context_menu_get_items(menu); item != nullptr; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (webkit_context_menu_item_is_separator(entry)) continue;
    if (!labels.empty()) labels += '|';
    labels += label_of(entry);
  }
  std::cout << "context-menu " << labels << std::endl;
  return TRUE;
}

}  // namespace

void log_context_menus(WebKitWebView* view) {
  // After the program's own handler, so it sees the menu that would be shown.
  g_signal_connect_after(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace kelvo::gtk
