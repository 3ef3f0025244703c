/*
 * Builds three boxes on one helper. Each public function fills a Box with texts, an icon and
 * buttons; show() turns it into a TaskDialogIndirect configuration, blocks until the box is closed
 * and returns the pressed button's id. The two questions reduce that id to a bool, and an error
 * from show() is passed on, never read as an answer.
 */
#include "platform/windows/task_dialogs.h"

#include <commctrl.h>

#include <vector>

#include "core/base/path_text.h"
#include "core/system/file_handle_windows.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {

namespace {

struct Button {
  int id;
  std::wstring text;
};

struct Box {
  std::string title;
  std::string instruction;  // the large first line; may be empty
  std::string content;
  PCWSTR icon = nullptr;
  std::vector<Button> buttons;
  int default_button = IDOK;
};

// The id of the button pressed; IDCANCEL when the box was closed otherwise.
Result<int> show(HWND owner, const Box& box) {
  // The configuration below only points into these strings, so they are named locals that live
  // until TaskDialogIndirect returns.
  const std::wstring title = wide_from_utf8(box.title);
  const std::wstring instruction = wide_from_utf8(box.instruction);
  const std::wstring content = wide_from_utf8(box.content);
  std::vector<TASKDIALOG_BUTTON> buttons;
  // Taken by reference because c_str() is kept: the text of a loop copy would be gone after its
  // turn, while box.buttons outlives the call.
  for (const Button& button : box.buttons) buttons.push_back({button.id, button.text.c_str()});

  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  // The cancellation flag lets Esc and the title bar's close button work even in a box without a
  // cancel button, such as the message box; both yield IDCANCEL.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
  config.pszWindowTitle = title.c_str();
  config.pszMainIcon = box.icon;
  // A null pointer leaves the large line out altogether.
  config.pszMainInstruction = instruction.empty() ? nullptr : instruction.c_str();
  config.pszContent = content.c_str();
  config.cButtons = static_cast<UINT>(buttons.size());
  config.pButtons = buttons.data();
  config.nDefaultButton = box.default_button;
  int pressed = IDCANCEL;
  if (const HRESULT result = ::TaskDialogIndirect(&config, &pressed, nullptr, nullptr);
      FAILED(result)) {
    return Error{"cannot show the box: " + windows_error_text(static_cast<DWORD>(result))};
  }
  return pressed;
}

// An absent kind compares unequal to both texts, so it falls through to the information icon, as
// an unknown kind does.
PCWSTR icon_of(const std::optional<std::string>& kind) {
  if (kind == "warning") return TD_WARNING_ICON;
  if (kind == "error") return TD_ERROR_ICON;
  return TD_INFORMATION_ICON;
}

}  // namespace

Result<void> show_message_box(HWND owner, const MessageOptions& options) {
  auto shown = show(owner, Box{.title = options.title,
                               .instruction = {},
                               .content = options.message,
                               .icon = icon_of(options.kind),
                               .buttons = {{IDOK, L"OK"}},
                               .default_button = IDOK});
  // The id is dropped: pressing OK and closing the box both mean that the message was seen.
  if (!shown) return Error{shown.error()};
  return {};
}

Result<bool> show_confirm_box(HWND owner, const std::string& title, const std::string& message) {
  auto pressed = show(owner, Box{.title = title,
                                 .instruction = {},
                                 .content = message,
                                 .icon = TD_WARNING_ICON,
                                 .buttons = {{IDOK, L"OK"}, {IDCANCEL, L"Anuluj"}},
                                 .default_button = IDCANCEL});
  if (!pressed) return Error{pressed.error()};
  // Closing the box gives IDCANCEL, so it answers false just as the cancel button does.
  return pressed.value() == IDOK;
}

Result<bool> ask_to_replace(HWND owner, const std::string& title,
                            const std::filesystem::path& path) {
  // Shows the last part of the path only: for C:\Dane\raport.pdf the question names raport.pdf,
  // without its folder.
  auto pressed = show(owner, Box{.title = title,
                                 .instruction = "Plik „" + utf8_from_path(path.filename()) +
                                                "” już istnieje. Czy chcesz go zastąpić?",
                                 .content = "Zastąpienie nadpisze jego zawartość.",
                                 .icon = TD_WARNING_ICON,
                                 .buttons = {{IDOK, L"Zastąp"}, {IDCANCEL, L"Anuluj"}},
                                 .default_button = IDCANCEL});
  if (!pressed) return Error{pressed.error()};
  return pressed.value() == IDOK;
}

}  // namespace kelvo::win32
