// The four SQL bridge requests ("plugin:sql|load", "|execute", "|select", "|close"): the readers
// of their arguments and their handlers, for the request table. Execute and select run their
// statement on the named database's connection (SqlBridge::with_connection, database_connection.h).
// They run on the strand of the database they name (one identity at a time, see sql_bridge.h).
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/base/json.h"
#include "core/channel/request_args.h"
#include "core/channel/request_services.h"

namespace kelvo {

struct DatabaseName {
  std::string db;
};
struct SqlStatement {
  std::string db;
  std::string query;
  nlohmann::json values;
};
struct CloseTarget {
  std::optional<std::string> db;  // nothing: every database (the router runs that close)
};

DatabaseName read_database(RequestArgs& args);
SqlStatement read_statement(RequestArgs& args);
CloseTarget read_close(RequestArgs& args);

Result<Json> handle_load(const RequestServices& services, const DatabaseName& args);
Result<Json> handle_execute(const RequestServices& services, const SqlStatement& args);
Result<Json> handle_select(const RequestServices& services, const SqlStatement& args);
Result<Json> handle_close(const RequestServices& services, const CloseTarget& args);

}  // namespace kelvo
