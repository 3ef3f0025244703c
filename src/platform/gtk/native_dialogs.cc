/*
 * Builds the file choosers and message boxes and reports each result through a callback, without
 * blocking. A box carries its PendingAnswer as object data: the response handler gives the user's
 * choice, and destruction gives the dismissal value if nothing was given before. Saving can loop:
 * show_save_chooser passes an existing path to confirm_replacing, which on a refusal opens the
 * chooser again, so the caller's callback runs only at the end of that chain. The functions that
 * touch GTK objects belong on the main thread.
 */
#include "platform/gtk/native_dialogs.h"

#include <memory>
#include <string>

#include "platform/gtk/glib_handles.h"

namespace kelvo::gtk {
namespace {

void confirm_replacing(GtkWindow* parent, const SaveDialogOptions& options, const std::string& path,
                       DialogAnswer answer);

constexpr const char* kAnswerKey = "kelvo-dialog-answer";
// Set here rather than left to GTK, whose labels follow the system language.
constexpr const char* kCancelLabel = "_Anuluj";
constexpr const char* kOpenLabel = "_Otwórz";
constexpr const char* kSaveLabel = "_Zapisz";
// Modal keeps input from the parent while the box is open. Destroy-with-parent takes the box down
// with the window, and the answer is then when_dismissed.
constexpr auto kBoxFlags =
    static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);

// The answer travels with its box (as GObject data) and runs at most once.
struct PendingAnswer {
  DialogAnswer answer;
  // False for a plain confirm box; null for choosers, messages and the replace question.
  nlohmann::json when_dismissed;
  void give(nlohmann::json value) {
    // The exchange empties answer before the call, so a second give, even one made from inside the
    // callback, finds nothing to run.
    if (answer) std::exchange(answer, nullptr)(std::move(value));
  }
};

// The box owns the PendingAnswer from here on. Clearing the box's data both answers, if that is
// still due, and frees it, so callers need no clean-up of their own.
PendingAnswer* attach_answer(gpointer box, DialogAnswer answer, nlohmann::json when_dismissed) {
  auto owned = std::make_unique<PendingAnswer>(PendingAnswer{std::move(answer), when_dismissed});
  PendingAnswer* pending = owned.get();
  g_object_set_data_full(G_OBJECT(box), kAnswerKey, owned.release(), [](gpointer data) {
    std::unique_ptr<PendingAnswer> gone(static_cast<PendingAnswer*>(data));
    gone->give(gone->when_dismissed);  // destroyed without a response: a cancel
  });
  return pending;
}

// Gives null when nothing was picked, a string for a single choice and an array for a multiple
// one, even with one entry: /a comes back as "/a" or as ["/a"].
nlohmann::json chosen_paths(GtkFileChooser* chooser, bool multiple) {
  // g_slist_free frees only the list's nodes, so each name gets its own handle in the loop.
  const std::unique_ptr<GSList, decltype(&g_slist_free)> names(
      gtk_file_chooser_get_filenames(chooser), &g_slist_free);
  nlohmann::json paths = nlohmann::json::array();
  for (GSList* item = names.get(); item != nullptr; item = item->next) {
    const GCharPtr name(static_cast<gchar*>(item->data));
    paths.push_back(name.get());
  }
  if (paths.empty()) return nullptr;
  return multiple ? paths : paths.front();
}

void on_chooser_response(GtkNativeDialog* dialog, gint response, gpointer multiple) {
  // The chooser's own reference, taken in show_chooser, ends with this answer.
  const GObjectPtr<GtkNativeDialog> owned(dialog);
  // `owned` is released as the function ends, after the give, so the dialog and its answer stay
  // alive throughout. The clean-up that follows finds the answer already spent.
  auto* pending = static_cast<PendingAnswer*>(g_object_get_data(G_OBJECT(dialog), kAnswerKey));
  pending->give(response == GTK_RESPONSE_ACCEPT
                    ? chosen_paths(GTK_FILE_CHOOSER(dialog), multiple != nullptr)
                    : nlohmann::json(nullptr));
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& wanted : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();  // floating; the chooser sinks it
    gtk_file_filter_set_name(filter, wanted.name.c_str());
    for (const auto& extension : wanted.extensions) {
      gtk_file_filter_add_pattern(filter, extension_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// The answer and the handler are attached before the dialog is shown, so a response cannot arrive
// with nothing to take it.
void show_chooser(GtkFileChooserNative* chooser, bool multiple, DialogAnswer answer) {
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  attach_answer(chooser, std::move(answer), nullptr);
  g_signal_connect(chooser, "response", G_CALLBACK(on_chooser_response),
                   multiple ? GINT_TO_POINTER(1) : nullptr);
  // The reference from gtk_file_chooser_native_new is released by on_chooser_response.
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

const char* title_or(const std::optional<std::string>& title, const char* fallback) {
  return title ? title->c_str() : fallback;
}

// An absent kind equals neither text, so it ends as info, as does an unknown one.
GtkMessageType message_type(const std::optional<std::string>& kind) {
  if (kind == "warning") return GTK_MESSAGE_WARNING;
  if (kind == "error") return GTK_MESSAGE_ERROR;
  return GTK_MESSAGE_INFO;
}

// accepted_answer is a flag, not an answer. When set, the reply is true for OK and false for any
// other response, Escape included; when null, the reply is null whatever was pressed.
void on_box_response(GtkDialog* box, gint response, gpointer accepted_answer) {
  auto* pending = static_cast<PendingAnswer*>(g_object_get_data(G_OBJECT(box), kAnswerKey));
  pending->give(accepted_answer != nullptr ? nlohmann::json(response == GTK_RESPONSE_OK)
                                           : nlohmann::json(nullptr));
  gtk_widget_destroy(GTK_WIDGET(box));
}

void show_box(GtkWidget* box, bool answers_accepted, DialogAnswer answer) {
  attach_answer(box, std::move(answer),
                answers_accepted ? nlohmann::json(false) : nlohmann::json(nullptr));
  g_signal_connect(box, "response", G_CALLBACK(on_box_response),
                   answers_accepted ? GINT_TO_POINTER(1) : nullptr);
  gtk_widget_show(box);
}

// Asks whether `path` may be replaced: answers `path` when the user agrees, else shows the chooser
// again where the user was, to pick another name.
void confirm_replacing(GtkWindow* parent, const SaveDialogOptions& options, const std::string& path,
                       DialogAnswer answer) {
  const GCharPtr name(g_path_get_basename(path.c_str()));
  GtkWidget* box =
      gtk_message_dialog_new(parent, kBoxFlags, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                             "Plik „%s” już istnieje. Czy chcesz go zastąpić?", name.get());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s",
                                           "Zastąpienie nadpisze jego zawartość.");
  if (parent != nullptr) gtk_window_set_title(GTK_WINDOW(box), gtk_window_get_title(parent));
  gtk_dialog_add_buttons(GTK_DIALOG(box), "Anuluj", GTK_RESPONSE_CANCEL, "Zastąp", GTK_RESPONSE_OK,
                         nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
  // Closed with the window (no response): a cancel, with no chooser shown again.
  attach_answer(
      box,
      [parent, options, path, answer](const nlohmann::json& accepted) {
        // There are three outcomes: null means the box was destroyed unanswered, true is OK, and
        // false is any other response, such as Anuluj or Escape.
        if (accepted.is_null()) {
          answer(nullptr);
          return;
        }
        if (accepted == true) {
          answer(path);
          return;
        }
        // Declined: back to the chooser where the user was, to pick another name.
        SaveDialogOptions again = options;
        again.default_path = path;
        show_save_chooser(parent, again, answer);
      },
      nullptr);
  // show_box is not used here: it pairs true/false replies with false on dismissal, and this
  // question must tell a dismissal from a refusal.
  g_signal_connect(box, "response", G_CALLBACK(on_box_response), GINT_TO_POINTER(1));
  gtk_widget_show(box);
}

}  // namespace

// Builds a glob that ignores ASCII case: "db3" becomes "*.[dD][bB]3". Characters without an ASCII
// case, such as digits and the bytes of accented letters, are copied as they are.
std::string extension_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    const char lower = g_ascii_tolower(c);
    const char upper = g_ascii_toupper(c);
    if (lower == upper) {
      pattern += c;
    } else {
      pattern.append({'[', lower, upper, ']'});
    }
  }
  return pattern;
}

void show_open_chooser(GtkWindow* parent, const OpenDialogOptions& options, DialogAnswer answer) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      title_or(options.title, options.directory ? "Wybierz folder" : "Otwórz plik"), parent,
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN,
      kOpenLabel, kCancelLabel);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), options.multiple);
  add_filters(GTK_FILE_CHOOSER(chooser), options.filters);
  if (options.default_path) {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), options.default_path->c_str());
  }
  show_chooser(chooser, options.multiple, std::move(answer));
}

void show_save_chooser(GtkWindow* parent, const SaveDialogOptions& options, DialogAnswer answer) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(title_or(options.title, "Zapisz plik"), parent,
                                  GTK_FILE_CHOOSER_ACTION_SAVE, kSaveLabel, kCancelLabel);
  add_filters(GTK_FILE_CHOOSER(chooser), options.filters);
  if (options.default_path) {
    // A bare name goes into the name field; a path also picks the folder it names.
    const GCharPtr folder(g_path_get_dirname(options.default_path->c_str()));
    const GCharPtr name(g_path_get_basename(options.default_path->c_str()));
    // For a bare "notes.txt" g_path_get_dirname gives ".", and this test keeps the chooser from
    // being sent there.
    if (g_path_is_absolute(options.default_path->c_str())) {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.get());
    }
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.get());
  }
  // GTK's own question about replacing a file speaks the system language, so Kelvo asks instead.
  show_chooser(chooser, false, [parent, options, answer](nlohmann::json chosen) {
    // The type check comes first, since get_ref throws on a null answer. A cancel or a path where
    // nothing exists yet passes straight on; an existing path goes to the question.
    if (!chosen.is_string() ||
        !g_file_test(chosen.get_ref<const std::string&>().c_str(), G_FILE_TEST_EXISTS)) {
      answer(std::move(chosen));
      return;
    }
    confirm_replacing(parent, options, chosen.get<std::string>(), answer);
  });
}

void show_message_box(GtkWindow* parent, const MessageOptions& options, DialogAnswer answer) {
  // The message is an argument and not the format, so a % in it is shown as typed.
  GtkWidget* box = gtk_message_dialog_new(parent, kBoxFlags, message_type(options.kind),
                                          GTK_BUTTONS_NONE, "%s", options.message.c_str());
  gtk_window_set_title(GTK_WINDOW(box), options.title.c_str());
  gtk_dialog_add_button(GTK_DIALOG(box), "OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  show_box(box, false, std::move(answer));
}

void show_confirm_box(GtkWindow* parent, const std::string& message, DialogAnswer answer) {
  GtkWidget* box = gtk_message_dialog_new(parent, kBoxFlags, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                                          "%s", message.c_str());
  if (parent != nullptr) gtk_window_set_title(GTK_WINDOW(box), gtk_window_get_title(parent));
  gtk_dialog_add_buttons(GTK_DIALOG(box), "Anuluj", GTK_RESPONSE_CANCEL, "OK", GTK_RESPONSE_OK,
                         nullptr);
  // The questions may lead to a loss (a deletion, a replaced database): Enter keeps things as they
  // are.
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
  // Dismissal and any response but OK come back as false, so true needs a press of OK.
  show_box(box, true, std::move(answer));
}

}  // namespace kelvo::gtk
