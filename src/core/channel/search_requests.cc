/*
 * Decodes the search requests and passes each to the NoteSearch that the SQL bridge supplies for
 * the named database; whatever the bridge returns is the answer.
 */
#include "core/channel/search_requests.h"

#include "core/channel/sql_bridge.h"

namespace kelvo {

SearchQuery read_search_query(RequestArgs& args) {
  SearchQuery read;
  read.db = args.text("db");
  read.query = args.text("query");
  // Offset and limit must both be present as whole numbers from 0 up; neither has a default.
  read.offset = args.count("offset");
  read.limit = args.count("limit");
  return read;
}

Result<Json> handle_search_warm_up(const RequestServices& services, const DatabaseName& args) {
  return services.bridge.with_search(args.db, [](NoteSearch& search) { return search.warm_up(); });
}

Result<Json> handle_search_prepare(const RequestServices& services, const DatabaseName& args) {
  return services.bridge.with_search(args.db, [](NoteSearch& search) { return search.prepare(); });
}

Result<Json> handle_search_query(const RequestServices& services, const SearchQuery& args) {
  return services.bridge.with_search(args.db, [&](NoteSearch& search) {
    return search.query(args.query, args.offset, args.limit);
  });
}

}  // namespace kelvo
