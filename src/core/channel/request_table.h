// The request table: every request the page may send, by name, with the reader of its arguments,
// its handler and where it runs. The router's permission check, its dispatch and the permission
// table of the app's window all read it (request_table.cc lists the rows; the readers and handlers
// live with their family: host_commands, sql_requests, search_requests, dialog_requests).
// Built once, read-only afterwards: any thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/base/result.h"
#include "core/channel/request.h"
#include "core/channel/request_services.h"

namespace kelvo {

// Nothing runs on the thread that routes (the window's main thread): a copy, a file of hundreds of
// megabytes or a database locked by another program would stop the window from drawing.
enum class RunsOn {
  database_strand,      // on a worker, one at a time per database identity, in arrival order
  app_database_strand,  // on the strand of the app's own database (the copy and the import):
                        // after the page's close of its connection, before the page loads it again
  any_worker,           // on any worker (a text file; a dialog, which waits while it is open)
};

// A request whose arguments have been read, ready to run where its row says.
struct DecodedRequest {
  // For RunsOn::database_strand: the identity whose strand runs it (the request's `db`). Nothing
  // for a close that names no database: that one closes every database, each on its own strand.
  std::optional<std::string> database;
  std::function<Result<Json>(const RequestServices&)> run;
};

struct RequestKind {
  std::string_view name;  // "read_text_file", "plugin:sql|execute", ...
  RunsOn runs_on;
  // Reads the arguments; fails with the boundary's "invalid args …" text.
  std::function<Result<DecodedRequest>(const nlohmann::json& args)> decode;
};

// The row of `name`, or nullptr.
const RequestKind* find_request(std::string_view name);

// Service requests ("plugin:…") need their window's grant in the permission table, whether the
// table has a row for them or not; host commands need none.
bool needs_grant(std::string_view name);

// The names of every service request in the table.
std::set<std::string> service_request_names();

}  // namespace kelvo
