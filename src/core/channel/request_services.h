// RequestServices: what the request families' handlers work with. All of it outlives the router's
// workers (the grants are the router's own); the handlers are called on the thread their row names
// (request_table.h).
#pragma once

namespace kelvo {

struct AppDescriptor;
class DialogService;
class MergeProgress;
class PathGrants;
class SqlBridge;

struct RequestServices {
  const AppDescriptor& app;
  SqlBridge& bridge;
  DialogService& dialogs;
  PathGrants& grants;     // granted by the dialog requests, taken by the file commands
  MergeProgress& merges;  // of the exchange-file merge running now, if any
};

}  // namespace kelvo
