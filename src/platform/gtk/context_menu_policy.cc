/*
 * Replaces the engine's context menu with a fixed one over editable text and suppresses it
 * elsewhere. limit_context_menu makes one undo action per view, stores it on the view and connects
 * the handler. At a right-click in a text field the handler empties the engine's menu and refills
 * it from that action and the stock editing actions.
 */
#include "platform/gtk/context_menu_policy.h"

#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {
namespace {

constexpr const char* kUndoKey = "kelvo-undo-action";

struct StockItem {
  WebKitContextMenuAction action;
  const char* label;
};
// In menu order. Labels 0 (undo) and 5 (select all) are added separately, because separators set
// them apart from this group.
constexpr StockItem kEditItems[] = {{WEBKIT_CONTEXT_MENU_ACTION_CUT, kTextMenuLabels[1]},
                                    {WEBKIT_CONTEXT_MENU_ACTION_COPY, kTextMenuLabels[2]},
                                    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, kTextMenuLabels[3]},
                                    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, kTextMenuLabels[4]}};

void undo(GSimpleAction*, GVariant*, WebKitWebView* view) {
  webkit_web_view_execute_editing_command(view, WEBKIT_EDITING_COMMAND_UNDO);
}

void append_stock(WebKitContextMenu* menu, WebKitContextMenuAction action, const char* label) {
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_stock_action_with_label(action, label));
}

gboolean on_context_menu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*,
                         WebKitHitTestResult* hit, gpointer) {
  if (!webkit_hit_test_result_context_is_editable(hit)) return TRUE;  // no menu at all
  webkit_context_menu_remove_all(menu);
  // The engine has no stock undo item; the view's own editing command does the same.
  auto* undo_action = G_ACTION(g_object_get_data(G_OBJECT(view), kUndoKey));
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_gaction(undo_action, kTextMenuLabels[0], nullptr));
  webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  for (const StockItem& item : kEditItems) append_stock(menu, item.action, item.label);
  webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  append_stock(menu, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, kTextMenuLabels[5]);
  // FALSE lets WebKit show the menu as refilled; the TRUE above suppresses it.
  return FALSE;
}

}  // namespace

void limit_context_menu(WebKitWebView* view) {
  GSimpleAction* undo_action = g_simple_action_new("undo", nullptr);
  // The connection ends with the view, so undo is not called with a view that is gone.
  g_signal_connect_object(undo_action, "activate", G_CALLBACK(undo), view, GConnectFlags{});
  // The view takes over the creation reference and drops it when it is destroyed.
  g_object_set_data_full(G_OBJECT(view), kUndoKey, undo_action, g_object_unref);
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
}

}  // namespace kelvo::gtk
