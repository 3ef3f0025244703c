// One statement on a database of a SqlBridge, run as the page's "plugin:sql|execute" and
// "plugin:sql|select" handlers run it, for tests that drive the bridge without the router. The
// bridge's rule holds: one identity's statements one at a time.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "core/channel/sql_bridge.h"

namespace kelvo::testing {

inline Result<Json> sql_execute(SqlBridge& bridge, std::string_view identity,
                                std::string_view query,
                                const nlohmann::json& values = nlohmann::json::array()) {
  return bridge.with_connection(identity,
                                [&](DatabaseConnection& db) { return db.execute(query, values); });
}

inline Result<Json> sql_select(SqlBridge& bridge, std::string_view identity, std::string_view query,
                               const nlohmann::json& values = nlohmann::json::array()) {
  return bridge.with_connection(identity,
                                [&](DatabaseConnection& db) { return db.select(query, values); });
}

}  // namespace kelvo::testing
