/*
 * Answers each request with the same error from one helper and leaves the arguments unread, so a
 * caller sees a failure and cannot take it for a cancelled or declined dialog.
 */
#include "platform/windows/unbuilt_dialog_service.h"

namespace kelvo::win32 {

namespace {

Error unbuilt() { return Error{"this Kelvo for Windows has no dialogs yet"}; }

}  // namespace

Result<nlohmann::json> UnbuiltDialogService::open(const OpenDialogOptions& /*options*/) {
  return unbuilt();
}

Result<nlohmann::json> UnbuiltDialogService::save(const SaveDialogOptions& /*options*/) {
  return unbuilt();
}

Result<void> UnbuiltDialogService::message(const MessageOptions& /*options*/) { return unbuilt(); }

Result<bool> UnbuiltDialogService::confirm(const std::string& /*message*/) { return unbuilt(); }

}  // namespace kelvo::win32
