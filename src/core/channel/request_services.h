// RequestServices: what the request families' handlers work with. All of it outlives the router;
// the handlers are called on the thread their row names (request_table.h).
#pragma once

namespace kelvo {

struct AppDescriptor;
class DialogService;
class SqlBridge;

struct RequestServices {
  const AppDescriptor& app;
  SqlBridge& bridge;
  DialogService& dialogs;
};

}  // namespace kelvo
