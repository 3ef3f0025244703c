/*
 * Shows the open and save dialogs and turns the user's choice into JSON: a path, a list of paths
 * or null. Both dialogs go through make_dialog, prepare, start_at and show, after which the chosen
 * items are read back as file system paths. Saving runs in a loop with a new dialog each round,
 * because the question before replacing a file is asked here and a refusal leads back to the
 * choice.
 */
#include "platform/windows/file_dialogs.h"

#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/path_text.h"
#include "core/system/file_handle_windows.h"
#include "platform/windows/task_dialogs.h"
#include "platform/windows/wide_text.h"

namespace kelvo::win32 {

namespace {

using Microsoft::WRL::ComPtr;

// Lets a unique_ptr own a string that the shell allocated.
struct CoTaskMemory {
  void operator()(wchar_t* text) const { ::CoTaskMemFree(text); }
};

Error failed(const std::string& what, HRESULT result) {
  return Error{what + ": " + windows_error_text(static_cast<DWORD>(result))};
}

// Windows' file calls take a path longer than MAX_PATH only in its \\?\ form, which is taken
// literally: so the path is made normal, with backslashes, first.
std::wstring long_form(const std::filesystem::path& path) {
  // A relative path stays as it is, since the literal form is not resolved against the current
  // directory.
  if (!path.is_absolute()) return path.native();
  std::wstring text = path.lexically_normal().make_preferred().native();
  if (text.starts_with(L"\\\\?\\")) return text;
  // A network path swaps its two leading backslashes for the UNC prefix: \\server\docs becomes
  // \\?\UNC\server\docs. A drive path is only prefixed: C:/a/../b.txt, made normal above, becomes
  // \\?\C:\b.txt.
  if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

// None stands for every failure to read the attributes, not only for a missing file.
std::optional<DWORD> attributes_of(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(long_form(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

// The page's filters as the dialog's type list; the texts live as long as the list.
class FileTypes {
 public:
  explicit FileTypes(const std::vector<FileFilter>& filters) {
    for (const FileFilter& filter : filters) {
      std::wstring pattern;
      for (const std::string& extension : filter.extensions) {
        // Separators go only between patterns, so the extensions txt and md give *.txt;*.md.
        if (!pattern.empty()) pattern += L';';
        pattern += L"*." + wide_from_utf8(extension);
      }
      texts_.push_back({wide_from_utf8(filter.name), pattern});
    }
    if (!filters.empty() && !filters.front().extensions.empty()) {
      default_extension_ = wide_from_utf8(filters.front().extensions.front());
    }
    // Filled only once texts_ is complete. Growing that vector moves its strings, and a short
    // string keeps its characters inside the object, so pointers taken earlier would dangle.
    for (const auto& [name, pattern] : texts_) specs_.push_back({name.c_str(), pattern.c_str()});
  }
  // The list points into its own texts.
  FileTypes(const FileTypes&) = delete;
  FileTypes& operator=(const FileTypes&) = delete;

  HRESULT apply_to(IFileDialog& dialog) const {
    // Without filters, as when a folder is picked, the dialog's type settings are left alone.
    if (specs_.empty()) return S_OK;
    // A name typed without one gets the first type's extension, as in other Windows programs.
    if (!default_extension_.empty()) dialog.SetDefaultExtension(default_extension_.c_str());
    if (const HRESULT result = dialog.SetFileTypes(static_cast<UINT>(specs_.size()), specs_.data());
        FAILED(result)) {
      return result;
    }
    // The index counts from one, so this selects the first filter.
    return dialog.SetFileTypeIndex(1);
  }

 private:
  std::vector<std::pair<std::wstring, std::wstring>> texts_;
  std::vector<COMDLG_FILTERSPEC> specs_;
  std::wstring default_extension_;
};

void start_in(IFileDialog& dialog, const std::filesystem::path& folder) {
  ComPtr<IShellItem> item;
  if (SUCCEEDED(::SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item)))) {
    dialog.SetFolder(item.Get());
  }
}

void start_at(IFileDialog& dialog, const std::optional<std::string>& default_path) {
  if (!default_path || default_path->empty()) return;
  const std::filesystem::path path = path_from_utf8(*default_path);
  if (path.is_absolute()) {
    // Only an existing directory is opened as a folder. Any other absolute path is split, whether
    // or not it exists: C:\docs\new.txt starts in C:\docs with new.txt as the name.
    if (const auto attributes = attributes_of(path);
        attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      start_in(dialog, path);
      return;
    }
    start_in(dialog, path.parent_path());
  }
  // A relative path sets no folder and gives only its last part: notes/a.txt fills in a.txt.
  if (path.has_filename()) dialog.SetFileName(path.filename().c_str());
}

// Everything both dialogs share, set before they are shown.
HRESULT prepare(IFileDialog& dialog, FILEOPENDIALOGOPTIONS add, FILEOPENDIALOGOPTIONS remove,
                const std::string& title, const wchar_t* accept, const FileTypes& types) {
  // The dialog's current options are read and then changed, so defaults that are not named here
  // stay in force. `remove` is applied last and wins over `add`.
  FILEOPENDIALOGOPTIONS options = 0;
  if (const HRESULT result = dialog.GetOptions(&options); FAILED(result)) return result;
  // Only paths on the file system: the page's commands open what the dialog answers.
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | add;
  options &= ~remove;
  if (const HRESULT result = dialog.SetOptions(options); FAILED(result)) return result;
  // A title or label that cannot be set does not stop the dialog; failures of the options and the
  // type list do.
  dialog.SetTitle(wide_from_utf8(title).c_str());
  dialog.SetOkButtonLabel(accept);
  // The cancelling button's label belongs to IFileDialog2, so it is set only if the dialog offers
  // that interface.
  ComPtr<IFileDialog2> labelled;
  if (SUCCEEDED(dialog.QueryInterface(IID_PPV_ARGS(&labelled)))) {
    labelled->SetCancelButtonLabel(L"Anuluj");
  }
  return types.apply_to(dialog);
}

Result<std::wstring> path_of(IShellItem& item) {
  wchar_t* name = nullptr;
  if (const HRESULT result = item.GetDisplayName(SIGDN_FILESYSPATH, &name); FAILED(result)) {
    return failed("cannot read the chosen path", result);
  }
  // Takes ownership before the copy, so the string is freed even if copying throws.
  const std::unique_ptr<wchar_t, CoTaskMemory> owned(name);
  return std::wstring(name);
}

// Shows the dialog: false when the user cancelled.
Result<bool> show(IFileDialog& dialog, HWND owner) {
  const HRESULT result = dialog.Show(owner);
  // Cancelling arrives as a failed HRESULT, so it must be picked out before the general check, or
  // it would be reported as an error.
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return false;
  if (FAILED(result)) return failed("cannot show the file dialog", result);
  return true;
}

template <class Dialog>
Result<ComPtr<Dialog>> make_dialog(REFCLSID kind) {
  ComPtr<Dialog> dialog;
  if (const HRESULT result =
          ::CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
      FAILED(result)) {
    return failed("cannot make the file dialog", result);
  }
  return dialog;
}

// One item that cannot be read fails the whole answer instead of being left out of the list.
Result<nlohmann::json> chosen_paths(IFileOpenDialog& dialog) {
  ComPtr<IShellItemArray> items;
  if (const HRESULT result = dialog.GetResults(&items); FAILED(result)) {
    return failed("cannot read the chosen paths", result);
  }
  DWORD count = 0;
  items->GetCount(&count);
  nlohmann::json paths = nlohmann::json::array();
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IShellItem> item;
    if (const HRESULT result = items->GetItemAt(i, &item); FAILED(result)) {
      return failed("cannot read the chosen paths", result);
    }
    auto path = path_of(*item.Get());
    if (!path) return Error{path.error()};
    paths.push_back(utf8_from_wide(path.value()));
  }
  return paths;
}

// The path chosen in one showing of the save dialog; none when cancelled.
Result<std::optional<std::wstring>> ask_save_path(HWND owner, const SaveDialogOptions& options) {
  auto dialog = make_dialog<IFileSaveDialog>(CLSID_FileSaveDialog);
  if (!dialog) return Error{dialog.error()};
  IFileSaveDialog& save = *dialog.value().Get();
  // Outlives the showing of the dialog, as the type list points into its texts.
  const FileTypes types(options.filters);
  // The save dialog has the overwrite prompt on by default, so it must be removed explicitly;
  // show_save_dialog asks in its place.
  if (const HRESULT result = prepare(save, FOS_PATHMUSTEXIST, FOS_OVERWRITEPROMPT,
                                     options.title.value_or("Zapisz plik"), L"Zapisz", types);
      FAILED(result)) {
    return failed("cannot prepare the file dialog", result);
  }
  start_at(save, options.default_path);
  auto accepted = show(save, owner);
  if (!accepted) return Error{accepted.error()};
  if (!accepted.value()) return std::optional<std::wstring>();
  ComPtr<IShellItem> item;
  if (const HRESULT result = save.GetResult(&item); FAILED(result)) {
    return failed("cannot read the chosen path", result);
  }
  auto path = path_of(*item.Get());
  if (!path) return Error{path.error()};
  return std::optional<std::wstring>(std::move(path).value());
}

}  // namespace

Result<nlohmann::json> show_open_dialog(HWND owner, const OpenDialogOptions& options) {
  auto dialog = make_dialog<IFileOpenDialog>(CLSID_FileOpenDialog);
  if (!dialog) return Error{dialog.error()};
  IFileOpenDialog& open = *dialog.value().Get();
  FILEOPENDIALOGOPTIONS add = FOS_PATHMUSTEXIST | FOS_FILEMUSTEXIST;
  if (options.multiple) add |= FOS_ALLOWMULTISELECT;
  if (options.directory) add |= FOS_PICKFOLDERS;
  // A folder picker gets an empty list, whatever filters the page sent.
  const FileTypes types(options.directory ? std::vector<FileFilter>() : options.filters);
  if (const HRESULT result =
          prepare(open, add, 0,
                  options.title.value_or(options.directory ? "Wybierz folder" : "Otwórz plik"),
                  L"Otwórz", types);
      FAILED(result)) {
    return failed("cannot prepare the file dialog", result);
  }
  start_at(open, options.default_path);
  auto accepted = show(open, owner);
  if (!accepted) return Error{accepted.error()};
  if (!accepted.value()) return nlohmann::json(nullptr);
  auto paths = chosen_paths(open);
  // Errors pass through unchanged. With `multiple`, the answer is a list even when only one path
  // was chosen.
  if (!paths || options.multiple) return paths;
  // An empty array has no front() to read.
  if (paths.value().empty()) return nlohmann::json(nullptr);
  return paths.value().front();
}

Result<nlohmann::json> show_save_dialog(HWND owner, const SaveDialogOptions& options,
                                        const std::string& title) {
  // A copy, because default_path changes between rounds while the caller's options stay as given.
  SaveDialogOptions asked = options;
  for (;;) {
    auto chosen = ask_save_path(owner, asked);
    if (!chosen) return Error{chosen.error()};
    if (!chosen.value()) return nlohmann::json(nullptr);
    const std::wstring& path = *chosen.value();
    const std::string answer = utf8_from_wide(path);
    // The question is asked only when something is found at the path; a new name is answered at
    // once.
    if (!attributes_of(path)) return nlohmann::json(answer);
    auto replace = ask_to_replace(owner, title, path);
    if (!replace) return Error{replace.error()};
    if (replace.value()) return nlohmann::json(answer);
    asked.default_path = answer;  // back to the dialog, on the name the user chose
  }
}

}  // namespace kelvo::win32
