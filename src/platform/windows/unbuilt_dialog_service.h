// UnbuiltDialogService: the Windows shell's dialog service until its native dialogs are built.
// The page reaches it only through the web view's channel, which this shell does not have yet, so
// no request arrives here; should one, it is answered with an error that says so, never with a
// made-up choice. Stateless; any thread.
#pragma once

#include "core/app/dialog_service.h"

namespace kelvo::win32 {

class UnbuiltDialogService final : public DialogService {
 public:
  Result<nlohmann::json> open(const OpenDialogOptions& options) override;
  Result<nlohmann::json> save(const SaveDialogOptions& options) override;
  Result<void> message(const MessageOptions& options) override;
  Result<bool> confirm(const std::string& message) override;
};

}  // namespace kelvo::win32
