// AnsweredDialogs: a DialogService for the reliability tests, which must run the page's real file
// flows many times over without a person at the dialogs. Each request reads the answer file anew
// (so a test may change it between requests): {"open": path or null, "save": path or null,
// "confirm": true or false}; a missing answer is a cancel, and a message box is answered at once.
// The answers go through the host's dialog requests as a user's would, so they grant the file
// commands exactly the chosen paths. Only kelvo-automation has it, and only when its environment
// names an answer file. Thread-safe: it keeps no state.
#pragma once

#include <filesystem>

#include "core/app/dialog_service.h"

namespace kelvo::gtk {

class AnsweredDialogs final : public DialogService {
 public:
  explicit AnsweredDialogs(std::filesystem::path answers) : answers_(std::move(answers)) {}

  Result<nlohmann::json> open(const OpenDialogOptions& options) override;
  Result<nlohmann::json> save(const SaveDialogOptions& options) override;
  Result<void> message(const MessageOptions& options) override;
  Result<bool> confirm(const std::string& message) override;

 private:
  // The answer file's member `name`, or null.
  Result<nlohmann::json> answer(const char* name) const;

  std::filesystem::path answers_;
};

}  // namespace kelvo::gtk
