/*
 * Takes a page's request from permission check to answer. route() refuses or decodes on the
 * calling thread, then posts a task that owns the decoded call and the reply; answer() runs it on
 * a worker. A close naming no database goes to close_all(), which fans out one task per identity
 * and answers once.
 */
#include "core/channel/host_router.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace kelvo {

namespace {

// Runs the request and replies with its answer; an exception that escapes a library becomes the
// error.
void answer(const Reply& reply, const DecodedRequest& request, const RequestServices& services) {
  try {
    reply(request.run(services));
  } catch (const std::exception& e) {
    reply(Error{e.what()});
  }
}

}  // namespace

HostRouter::HostRouter(const AppDescriptor& app, SqlBridge& bridge, DialogService& dialogs,
                       std::size_t worker_threads)
    : services_{app, bridge, dialogs, grants_, merges_}, workers_(worker_threads) {}

void HostRouter::route(HostRequest request, Reply reply) {
  const std::string& name = request.name;
  // Checked before the lookup, so a service request without a grant gets this refusal even when no
  // row has its name.
  if (needs_grant(name) && !services_.app.permissions.allows(request.window, name)) {
    reply(Error{"Command " + name + " not allowed by ACL"});
    return;
  }
  const RequestKind* kind = find_request(name);
  if (kind == nullptr) {
    reply(Error{"Command " + name + " not found"});
    return;
  }
  Result<DecodedRequest> decoded = kind->decode(request.args);
  if (!decoded) {
    reply(Error{decoded.error()});
    return;
  }
  DecodedRequest call = std::move(decoded).value();
  std::optional<std::string> strand;  // the identity whose queue runs it; nothing for any worker
  switch (kind->runs_on) {
    case RunsOn::database_strand:
      if (!call.database) {
        close_all(std::move(reply));
        return;
      }
      // Copied, because `call` is moved into the task below while the strand is still needed to
      // post it.
      strand = *call.database;
      break;
    case RunsOn::app_database_strand:
      strand = services_.app.database.identity;
      break;
    case RunsOn::any_worker:
      break;
  }
  auto task = [this, call = std::move(call), reply = std::move(reply)] {
    answer(reply, call, services_);
  };
  if (strand) {
    workers_.post_serial(*strand, std::move(task));
  } else {
    workers_.post(std::move(task));
  }
}

void HostRouter::close_all(Reply reply) {
  std::vector<std::string> identities = workers_.keys();
  for (std::string& registered : services_.bridge.identities()) {
    if (std::find(identities.begin(), identities.end(), registered) == identities.end()) {
      identities.push_back(std::move(registered));
    }
  }
  // With no identity there would be no last task to answer, so the reply is given here.
  if (identities.empty()) {
    reply(Json(true));
    return;
  }
  // Each identity closes in its own queue, after the requests sent before this one; the last to
  // finish answers.
  auto remaining = std::make_shared<std::atomic<std::size_t>>(identities.size());
  auto shared_reply = std::make_shared<Reply>(std::move(reply));
  for (const std::string& identity : identities) {
    workers_.post_serial(identity, [this, identity, remaining, shared_reply] {
      services_.bridge.close_if_open(identity);
      // fetch_sub returns the count before the subtraction: three closes see 3, 2 and 1 in
      // whatever order they finish, and only the one that sees 1 replies.
      if (remaining->fetch_sub(1) == 1) (*shared_reply)(Json(true));
    });
  }
}

}  // namespace kelvo
