// DialogService: the native file dialogs and message boxes the page asks for. The router calls it
// from worker threads only, and each call blocks its worker until the user has answered; an
// implementation that must show its boxes on a UI thread hands the work over and waits.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.h"

namespace kelvo {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct OpenDialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<FileFilter> filters;
  bool multiple = false;
  bool directory = false;
};

struct SaveDialogOptions {
  std::optional<std::string> title;
  std::optional<std::string> default_path;
  std::vector<FileFilter> filters;
};

struct MessageOptions {
  std::string message;
  std::string title;  // the product name unless the page names another
  std::optional<std::string> kind;
};

class DialogService {
 public:
  virtual ~DialogService() = default;

  // null when cancelled; the chosen path; or, with `multiple`, a list of paths.
  virtual Result<nlohmann::json> open(const OpenDialogOptions& options) = 0;
  // null when cancelled, otherwise the chosen path.
  virtual Result<nlohmann::json> save(const SaveDialogOptions& options) = 0;
  // Returns once the box has been closed.
  virtual Result<void> message(const MessageOptions& options) = 0;
  // true when the user accepts; false when they cancel or close the box.
  virtual Result<bool> confirm(const std::string& message) = 0;
};

}  // namespace kelvo
