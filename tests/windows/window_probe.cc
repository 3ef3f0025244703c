// kelvo-window-probe.exe: looks at a running kelvo.exe from outside, as the user's desktop would,
// for kelvo_exe_test.py. Each command prints "name: value" lines:
//   wait-box <title>         waits (30 s at most) for a message box of that title
//   window <class> <title>   whether the window is shown, its client size, then its client size
//                            after it was asked to shrink to 100 x 100 pixels; then minimises it
//   iconic <class> <title>   whether the window is minimised
//   close-box <title>        waits (30 s at most) for a message box of that title, prints its
//                            text, and presses its OK button
// and for the dialogs of kelvo-dialog-check.exe (dialogs_test.py), each waiting (30 s at most) for
// a shown dialog of that title:
//   dialog <title>           the title of the window that owns it, its buttons' texts in their
//                            order ("buttons: OK|Anuluj", without the "&" of an access key), the
//                            default button's text, a file dialog's name field and chosen type,
//                            and last its texts ("text: ...")
//   press <title> <button>   presses the button of that text and waits until the dialog is gone
//   name <title> <name>      types <name> into the file dialog's name field
//   dump <title>             every control in it: class, id, style and text
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "core/system/file_handle_windows.h"

namespace {

HWND wait_for(const wchar_t* window_class, const wchar_t* title) {
  const ULONGLONG deadline = ::GetTickCount64() + 30'000;
  for (;;) {
    if (HWND found = ::FindWindowW(window_class, title)) return found;
    if (::GetTickCount64() > deadline) return nullptr;
    ::Sleep(20);
  }
}

void print_client_size(const char* name, HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  std::printf("%s: %ld x %ld\n", name, client.right - client.left, client.bottom - client.top);
}

// A dialog of that title that is on the screen (a file dialog's window exists before it is shown).
HWND wait_for_shown(const wchar_t* title) {
  const ULONGLONG deadline = ::GetTickCount64() + 30'000;
  for (;;) {
    HWND found = ::FindWindowW(L"#32770", title);
    if (found != nullptr && ::IsWindowVisible(found)) return found;
    if (::GetTickCount64() > deadline) return nullptr;
    ::Sleep(20);
  }
}

// Asked of the control itself: another process's edit field keeps its text where GetWindowTextW
// does not look.
std::wstring text_of(HWND window) {
  DWORD_PTR length = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5'000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5'000, &copied);
  text.resize(copied);
  return text;
}

std::wstring class_of(HWND window) {
  wchar_t name[256] = {};
  ::GetClassNameW(window, name, 256);
  return name;
}

// Every control inside `dialog`, nested ones too, in the order Windows keeps them.
std::vector<HWND> controls_of(HWND dialog) {
  std::vector<HWND> found;
  ::EnumChildWindows(
      dialog,
      [](HWND child, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

bool is_push_button(HWND control) {
  if (class_of(control) != L"Button" || !::IsWindowVisible(control)) return false;
  const LONG_PTR type = ::GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// A button's text as the user reads it, without the "&" that marks its access key.
std::wstring label_of(HWND button) {
  std::wstring label;
  for (const wchar_t c : text_of(button)) {
    if (c != L'&') label += c;
  }
  return label;
}

HWND button_labelled(HWND dialog, const std::wstring& label) {
  for (HWND control : controls_of(dialog)) {
    if (is_push_button(control) && label_of(control) == label) return control;
  }
  return nullptr;
}

void print_dialog(HWND dialog) {
  HWND owner = ::GetWindow(dialog, GW_OWNER);
  std::printf("owner: %s\n", owner ? kelvo::utf8_from_wide(text_of(owner)).c_str() : "");
  std::wstring buttons;
  std::wstring default_button;
  std::wstring texts;
  const LRESULT default_id = ::SendMessageW(dialog, DM_GETDEFID, 0, 0);
  for (HWND control : controls_of(dialog)) {
    if (is_push_button(control)) {
      if (!buttons.empty()) buttons += L'|';
      buttons += label_of(control);
      const bool marked =
          (::GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
      const bool named =
          HIWORD(default_id) == DC_HASDEFID && LOWORD(default_id) == ::GetDlgCtrlID(control);
      if (marked || named) default_button = label_of(control);
    } else if (class_of(control) == L"Static" && ::IsWindowVisible(control) &&
               !text_of(control).empty()) {
      texts += text_of(control) + L"\n";
    }
  }
  std::printf("buttons: %s\n", kelvo::utf8_from_wide(buttons).c_str());
  std::printf("default: %s\n", kelvo::utf8_from_wide(default_button).c_str());
  // A file dialog's name field and its chosen type.
  for (HWND control : controls_of(dialog)) {
    if (!::IsWindowVisible(control)) continue;
    if (class_of(control) == L"Edit") {
      std::printf("name: %s\n", kelvo::utf8_from_wide(text_of(control)).c_str());
    } else if (class_of(control) == L"ComboBox") {
      std::printf("type: %s\n", kelvo::utf8_from_wide(text_of(control)).c_str());
    }
  }
  std::printf("text: %s", kelvo::utf8_from_wide(texts).c_str());
}

std::string box_text(HWND box) {
  // The box's text is its static control 0xFFFF.
  wchar_t text[2048] = {};
  ::GetDlgItemTextW(box, 0xFFFF, text, 2048);
  return kelvo::utf8_from_wide(text);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"wait-box") == 0) {
    return wait_for(L"#32770", argv[2]) == nullptr ? 2 : 0;
  }
  if (argc == 4 && std::wcscmp(argv[1], L"window") == 0) {
    HWND window = ::FindWindowW(argv[2], argv[3]);
    if (window == nullptr) return 2;
    std::printf("visible: %d\n", ::IsWindowVisible(window) ? 1 : 0);
    print_client_size("client", window);
    ::SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    print_client_size("shrunk client", window);
    ::ShowWindow(window, SW_MINIMIZE);
    std::printf("iconic: %d\n", ::IsIconic(window) ? 1 : 0);
    return 0;
  }
  if (argc == 4 && std::wcscmp(argv[1], L"iconic") == 0) {
    HWND window = ::FindWindowW(argv[2], argv[3]);
    if (window == nullptr) return 2;
    std::printf("iconic: %d\n", ::IsIconic(window) ? 1 : 0);
    return 0;
  }
  if (argc == 3 && std::wcscmp(argv[1], L"close-box") == 0) {
    HWND box = wait_for(L"#32770", argv[2]);
    if (box == nullptr) return 2;
    std::printf("text: %s\n", box_text(box).c_str());
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(box, IDOK)));
    return 0;
  }
  if (argc == 3 && std::wcscmp(argv[1], L"dialog") == 0) {
    HWND dialog = wait_for_shown(argv[2]);
    if (dialog == nullptr) return 2;
    print_dialog(dialog);
    return 0;
  }
  if (argc == 4 && std::wcscmp(argv[1], L"press") == 0) {
    HWND dialog = wait_for_shown(argv[2]);
    if (dialog == nullptr) return 2;
    HWND button = button_labelled(dialog, argv[3]);
    if (button == nullptr) return 3;
    // As the button tells its dialog when it is clicked.
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    const ULONGLONG deadline = ::GetTickCount64() + 30'000;
    while (::IsWindow(dialog)) {
      if (::GetTickCount64() > deadline) return 4;
      ::Sleep(20);
    }
    return 0;
  }
  if (argc == 4 && std::wcscmp(argv[1], L"name") == 0) {
    HWND dialog = wait_for_shown(argv[2]);
    if (dialog == nullptr) return 2;
    for (HWND control : controls_of(dialog)) {
      if (class_of(control) == L"Edit" && ::IsWindowVisible(control)) {
        ::SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
        return 0;
      }
    }
    return 3;
  }
  if (argc == 3 && std::wcscmp(argv[1], L"dump") == 0) {
    HWND dialog = wait_for_shown(argv[2]);
    if (dialog == nullptr) return 2;
    for (HWND control : controls_of(dialog)) {
      std::printf("%s %d %08lx %d %s\n", kelvo::utf8_from_wide(class_of(control)).c_str(),
                  ::GetDlgCtrlID(control),
                  static_cast<unsigned long>(::GetWindowLongPtrW(control, GWL_STYLE)),
                  ::IsWindowVisible(control) ? 1 : 0,
                  kelvo::utf8_from_wide(text_of(control)).c_str());
    }
    return 0;
  }
  return 64;
}
