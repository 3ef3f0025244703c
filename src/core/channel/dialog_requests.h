// The four dialog requests ("plugin:dialog|open", "|save", "|message", "|confirm"): the readers of
// their arguments and their handlers, for the request table. A handler blocks its thread until the
// user has answered, so they run on a worker. The paths the open and save dialogs answer become the
// file commands' grants (path_grants.h).
#pragma once

#include <optional>
#include <string>

#include "core/app/dialog_service.h"
#include "core/base/json.h"
#include "core/channel/request_args.h"
#include "core/channel/request_services.h"

namespace kelvo {

struct MessageRequest {
  std::string message;
  std::optional<std::string> title;  // the product name when absent
  std::optional<std::string> kind;
};
struct ConfirmRequest {
  std::string message;
};

OpenDialogOptions read_open(RequestArgs& args);
SaveDialogOptions read_save(RequestArgs& args);
MessageRequest read_message(RequestArgs& args);
ConfirmRequest read_confirm(RequestArgs& args);

Result<Json> handle_open(const RequestServices& services, const OpenDialogOptions& args);
Result<Json> handle_save(const RequestServices& services, const SaveDialogOptions& args);
Result<Json> handle_message(const RequestServices& services, const MessageRequest& args);
Result<Json> handle_confirm(const RequestServices& services, const ConfirmRequest& args);

}  // namespace kelvo
