// HostRouter: Kelvo's RequestRouter. Service requests ("plugin:sql|…", "plugin:dialog|…") are
// checked against the permission table, decoded, and handed to the worker pool: SQL requests of one
// database identity run one at a time in arrival order; a close of every database is queued behind
// each identity's earlier requests. Host commands run at once on the calling thread.
// route() is called from one thread (the shell's main thread); replies of service requests come
// from workers. Destroying the router drops queued service requests unanswered and waits for the
// running ones (the program is ending).
#pragma once

#include <memory>
#include <string>

#include "app_descriptor.h"
#include "dialog_service.h"
#include "request_router.h"
#include "sql_bridge.h"
#include "worker_pool.h"

namespace kelvo {

class HostRouter : public RequestRouter {
 public:
  HostRouter(const PermissionTable& permissions, SqlBridge& bridge, DialogService& dialogs,
             std::size_t worker_threads = 4);

  void route(HostRequest request, Reply reply) override;

 private:
  void route_service(const HostRequest& request, Reply reply);
  void route_sql(std::string_view name, const nlohmann::json& args, Reply reply);
  void route_dialog(std::string_view name, const nlohmann::json& args, Reply reply);
  void close_all(Reply reply);

  const PermissionTable& permissions_;
  SqlBridge& bridge_;
  DialogService& dialogs_;
  WorkerPool workers_;  // last member: joined before the references above go
};

}  // namespace kelvo
