/*
 * Sends each request down one of two paths, chosen by the prefix of its name. Names under
 * "plugin:" pass the permission check, are split into service and call, and are decoded on the
 * calling thread; only the decoded call goes to the worker pool. Other names run as host commands
 * before route() returns. Requests refused or failing to decode are answered at once, without a
 * worker.
 */
#include "host_router.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "dialog_requests.h"
#include "host_commands.h"
#include "sql_requests.h"

namespace kelvo {

namespace {

std::string not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

// Runs `work` and replies with its answer; an exception that escapes a library becomes the error.
template <class Work>
void answer(const Reply& reply, Work&& work) {
  try {
    reply(work());
  } catch (const std::exception& e) {
    reply(Error{e.what()});
  }
}

}  // namespace

HostRouter::HostRouter(const PermissionTable& permissions, SqlBridge& bridge,
                       DialogService& dialogs, std::size_t worker_threads)
    : permissions_(permissions), bridge_(bridge), dialogs_(dialogs), workers_(worker_threads) {}

void HostRouter::route(HostRequest request, Reply reply) {
  if (request.name.starts_with("plugin:")) {
    route_service(request, std::move(reply));
    return;
  }
  answer(reply, [&]() -> Result<Json> {
    auto ran = run_host_command(request.name, request.args);
    return ran ? std::move(*ran) : Result<Json>(Error{not_found(request.name)});
  });
}

void HostRouter::route_service(const HostRequest& request, Reply reply) {
  const std::string& name = request.name;
  if (!permissions_.allows(request.window, name)) {
    reply(Error{"Command " + name + " not allowed by ACL"});
    return;
  }
  const auto bar = name.find('|');
  // For "plugin:sql|close" the bar is at 10, so the service is substr(7, 3), "sql", and the call
  // is "close"; 7 is the length of "plugin:". Without a bar both stay empty and the request ends
  // as not found.
  const std::string_view service =
      bar == std::string::npos ? std::string_view() : std::string_view(name).substr(7, bar - 7);
  const std::string_view call =
      bar == std::string::npos ? std::string_view() : std::string_view(name).substr(bar + 1);
  if (service == "sql") {
    route_sql(call, request.args, std::move(reply));
  } else if (service == "dialog") {
    route_dialog(call, request.args, std::move(reply));
  } else {
    reply(Error{not_found(name)});
  }
}

void HostRouter::route_sql(std::string_view name, const nlohmann::json& args, Reply reply) {
  auto decoded = decode_sql_call(name, args);
  // Two layers of failure: an empty optional is an unknown request name, an error inside it is a
  // known request with bad arguments.
  if (!decoded) {
    reply(Error{not_found("plugin:sql|" + std::string(name))});
    return;
  }
  if (!*decoded) {
    reply(Error{decoded->error()});
    return;
  }
  SqlCall call = std::move(*decoded).value();
  // Only a close may come without a database; for every other kind the dereference below relies on
  // the decoder having set db.
  if (call.kind == SqlCall::Kind::close && !call.db) {
    close_all(std::move(reply));
    return;
  }
  // A copy, because `call` is moved into the task in the same expression that passes the key.
  const std::string db = *call.db;
  workers_.post_serial(db, [this, call = std::move(call), reply = std::move(reply)] {
    answer(reply, [&] { return run_sql_call(bridge_, call); });
  });
}

void HostRouter::close_all(Reply reply) {
  // Joins the pool's queue keys with the bridge's identities, each listed once: keys a, b and
  // identities b, c give a, b, c.
  std::vector<std::string> identities = workers_.keys();
  for (std::string& registered : bridge_.identities()) {
    if (std::find(identities.begin(), identities.end(), registered) == identities.end()) {
      identities.push_back(std::move(registered));
    }
  }
  // With no identity no task would be posted, and nothing would ever send the reply.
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
      bridge_.close_if_open(identity);
      // fetch_sub returns the count before the subtraction: with three identities the tasks see 3,
      // 2 and 1, and the one that sees 1 replies, so the page gets a single answer.
      if (remaining->fetch_sub(1) == 1) (*shared_reply)(Json(true));
    });
  }
}

void HostRouter::route_dialog(std::string_view name, const nlohmann::json& args, Reply reply) {
  auto decoded = decode_dialog_call(name, args);
  if (!decoded) {
    reply(Error{not_found("plugin:dialog|" + std::string(name))});
    return;
  }
  if (!*decoded) {
    reply(Error{decoded->error()});
    return;
  }
  // Posted without a key, so dialogs do not queue behind a database's requests; an open dialog
  // holds its worker until the user answers.
  workers_.post([this, call = std::move(*decoded).value(), reply = std::move(reply)] {
    answer(reply, [&] { return run_dialog_call(dialogs_, call); });
  });
}

}  // namespace kelvo
