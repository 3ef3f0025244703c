/*
 * Turns the arguments of each SQL request into a small struct and passes them to the bridge, which
 * finds the connection and supplies the error when there is none.
 */
#include "core/channel/sql_requests.h"

#include "core/channel/sql_bridge.h"

namespace kelvo {

DatabaseName read_database(RequestArgs& args) { return {args.text("db")}; }

SqlStatement read_statement(RequestArgs& args) {
  return {args.text("db"), args.text("query"), args.array("values")};
}

CloseTarget read_close(RequestArgs& args) { return {args.optional_text("db")}; }

Result<Json> handle_load(const RequestServices& services, const DatabaseName& args) {
  return services.bridge.load(args.db);
}

Result<Json> handle_execute(const RequestServices& services, const SqlStatement& args) {
  return services.bridge.with_connection(
      args.db, [&](DatabaseConnection& db) { return db.execute(args.query, args.values); });
}

Result<Json> handle_select(const RequestServices& services, const SqlStatement& args) {
  return services.bridge.with_connection(
      args.db, [&](DatabaseConnection& db) { return db.select(args.query, args.values); });
}

Result<Json> handle_close(const RequestServices& services, const CloseTarget& args) {
  // value() throws std::bad_optional_access when no database is named, so a close of every
  // database must be dealt with before this handler.
  return services.bridge.close(args.db.value());
}

}  // namespace kelvo
