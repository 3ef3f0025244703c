// The search requests ("plugin:search|warm_up", "plugin:search|prepare", "plugin:search|query"):
// the readers of their
// arguments and their handlers, which call the named database's NoteSearch
// (SqlBridge::with_search, core/search/note_search.h), for the request table. They run on the
// strand of the database they name, between that database's SQL requests (see sql_bridge.h).
#pragma once

#include <cstddef>
#include <string>

#include "core/base/json.h"
#include "core/channel/request_args.h"
#include "core/channel/request_services.h"
#include "core/channel/sql_requests.h"

namespace kelvo {

struct SearchQuery {
  std::string db;
  std::string query;
  std::size_t offset = 0;
  std::size_t limit = 0;
};

SearchQuery read_search_query(RequestArgs& args);

Result<Json> handle_search_warm_up(const RequestServices& services, const DatabaseName& args);
Result<Json> handle_search_prepare(const RequestServices& services, const DatabaseName& args);
Result<Json> handle_search_query(const RequestServices& services, const SearchQuery& args);

}  // namespace kelvo
