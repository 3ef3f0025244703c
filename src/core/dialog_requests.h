// The four dialog requests ("plugin:dialog|open", "|save", "|message", "|confirm"): arguments
// decoded into a call, and the call run on a DialogService. Stateless; a call blocks its thread
// until the user has answered, so it runs on a worker.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "dialog_service.h"
#include "request.h"
#include "result.h"

namespace kelvo {

struct ConfirmCall {
  std::string message;
};
using DialogCall = std::variant<OpenDialogOptions, SaveDialogOptions, MessageOptions, ConfirmCall>;

// Nothing when the dialog service has no request of that name.
std::optional<Result<DialogCall>> decode_dialog_call(std::string_view request,
                                                     const nlohmann::json& args);

Result<Json> run_dialog_call(DialogService& dialogs, const DialogCall& call);

}  // namespace kelvo
