// HostRouter: Kelvo's RequestRouter. It looks each request up in the request table, checks a
// service request against the calling window's grants, reads its arguments, and runs it where its
// row says, always on a worker: SQL requests on the strand of their database identity (one at a
// time, in arrival order; a close of every database is queued behind each identity's earlier
// requests); the database copy and the import on the strand of the app's database, so after the
// page's close of its connection; text files and dialogs on any worker.
// route() is called from one thread (the shell's main thread) and only queues the work: every
// reply, a refusal's apart, comes from a worker. Destroying the router drops queued requests
// unanswered and waits for the running ones (the program is ending).
#pragma once

#include <cstddef>

#include "core/app/app_descriptor.h"
#include "core/app/dialog_service.h"
#include "core/channel/path_grants.h"
#include "core/channel/request.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/channel/worker_pool.h"
#include "core/transfer/merge_progress.h"

namespace kelvo {

class HostRouter : public RequestRouter {
 public:
  HostRouter(const AppDescriptor& app, SqlBridge& bridge, DialogService& dialogs,
             std::size_t worker_threads = 4);

  void route(HostRequest request, Reply reply) override;

 private:
  void close_all(Reply reply);

  PathGrants grants_;
  MergeProgress merges_;
  RequestServices services_;
  WorkerPool workers_;  // last member: joined before the references above go
};

}  // namespace kelvo
