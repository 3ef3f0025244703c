// The four SQL bridge requests ("plugin:sql|load", "|execute", "|select", "|close"): their
// arguments decoded into a call, and the call run on the bridge. Stateless; the caller decides on
// which thread a call runs (one identity at a time, see sql_bridge.h).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "request.h"
#include "result.h"
#include "sql_bridge.h"

namespace kelvo {

struct SqlCall {
  enum class Kind { load, execute, select, close };
  Kind kind;
  std::optional<std::string> db;  // absent only for a close of every database
  std::string query;
  nlohmann::json values = nlohmann::json::array();
};

// Nothing when the bridge has no request of that name ("load", "execute", ...).
std::optional<Result<SqlCall>> decode_sql_call(std::string_view request,
                                               const nlohmann::json& args);

// Runs a call that names its database.
Result<Json> run_sql_call(SqlBridge& bridge, const SqlCall& call);

}  // namespace kelvo
