// The box of a failed start, shown by the GTK shell: the core's notice in a GtkMessageDialog, and
// the start held until the user dismisses it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/gtk/glib_handles.h"
#include "platform/gtk/gtk_window_shell.h"

namespace kelvo::gtk {
namespace {

std::string property_text(GtkWidget* widget, const char* property) {
  gchar* raw = nullptr;
  // g_object_get() hands out a newly allocated copy of a string property, so the GCharPtr below
  // owns and frees it; a null property reads as an empty text.
  g_object_get(widget, property, &raw, nullptr);
  const GCharPtr text(raw);
  return text ? text.get() : "";
}

GtkWidget* shown_message_box() {
  // The caller owns the list but not the windows in it, so only the list is freed.
  const std::unique_ptr<GList, decltype(&g_list_free)> toplevels(gtk_window_list_toplevels(),
                                                                 &g_list_free);
  for (GList* item = toplevels.get(); item != nullptr; item = item->next) {
    auto* widget = GTK_WIDGET(item->data);
    if (GTK_IS_MESSAGE_DIALOG(widget) && gtk_widget_get_visible(widget)) return widget;
  }
  return nullptr;
}

// What the box showed, read by a timer while report_startup_failure() holds the start.
struct SeenBox {
  std::function<void(GtkWidget*)> dismiss;
  bool dismissed = false;
  std::string title, summary, details, button;
  int type = 0;
};

// Runs from the main loop that turns while the box is up. Until a visible message dialog exists it
// keeps the timer, so it looks again 20 ms later; after the first box it removes itself.
gboolean look_at_the_box(gpointer data) {
  auto& seen = *static_cast<SeenBox*>(data);
  GtkWidget* box = shown_message_box();
  if (box == nullptr) return G_SOURCE_CONTINUE;
  seen.title = gtk_window_get_title(GTK_WINDOW(box));
  seen.summary = property_text(box, "text");
  seen.details = property_text(box, "secondary-text");
  g_object_get(box, "message-type", &seen.type, nullptr);
  // The label is kept only if OK is the default widget, so the test's check for "OK" also fails
  // when Enter would not press that button.
  GtkWidget* ok = gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  if (ok != nullptr && gtk_widget_has_default(ok))
    seen.button = gtk_button_get_label(GTK_BUTTON(ok));
  // Everything is read before this point, since dismissing may destroy the box.
  seen.dismissed = true;
  seen.dismiss(box);
  return G_SOURCE_REMOVE;
}

struct DismissCase {
  const char* name;
  std::function<void(GtkWidget*)> dismiss;
};

class StartupFailureBoxTest : public testing::TestWithParam<DismissCase> {};

TEST_P(StartupFailureBoxTest, ShowsTheNoticeUntilTheUserDismissesIt) {
  SeenBox seen;
  seen.dismiss = GetParam().dismiss;
  // Set before the call, which does not return while the box is up. The timer points at `seen` on
  // this stack, so it must be gone before the test ends: it removes itself once it has dismissed a
  // box, and otherwise is removed by hand after the call.
  const guint timer = g_timeout_add(20, look_at_the_box, &seen);
  GtkWindowShell shell;
  shell.report_startup_failure({"Kelvo", "Kelvo nie może wystartować: dysk jest pełny.",
                                "Szczegóły: No space left on device (os error 28)"});
  // Returned: so the box was dismissed by then, and is gone.
  if (!seen.dismissed) g_source_remove(timer);
  ASSERT_TRUE(seen.dismissed) << "returned without waiting for the box";
  EXPECT_EQ(seen.title, "Kelvo");
  EXPECT_EQ(seen.summary, "Kelvo nie może wystartować: dysk jest pełny.");
  EXPECT_EQ(seen.details, "Szczegóły: No space left on device (os error 28)");
  // GObject writes an enum property as an int, hence the plain int field.
  EXPECT_EQ(seen.type, GTK_MESSAGE_ERROR);
  EXPECT_EQ(seen.button, "OK");
  EXPECT_EQ(shown_message_box(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    , StartupFailureBoxTest,
    testing::Values(DismissCase{"ok_button",
                                [](GtkWidget* box) {
                                  // Answers with GTK_RESPONSE_OK, while the other case closes the
                                  // window without any button; both must end the wait.
                                  gtk_button_clicked(GTK_BUTTON(gtk_dialog_get_widget_for_response(
                                      GTK_DIALOG(box), GTK_RESPONSE_OK)));
                                }},
                    DismissCase{"close_button",
                                [](GtkWidget* box) { gtk_window_close(GTK_WINDOW(box)); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace kelvo::gtk
