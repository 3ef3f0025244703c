/*
 * Turns a named SQL request and its JSON arguments into a SqlCall, and runs such a call on the
 * bridge. Decoding stops at the first argument that fails and passes that argument's error on.
 */
#include "sql_requests.h"

#include "request_args.h"

namespace kelvo {

std::optional<Result<SqlCall>> decode_sql_call(std::string_view request,
                                               const nlohmann::json& args) {
  using Kind = SqlCall::Kind;
  const RequestArgs read(request, args);
  // Handled apart from the others because only here may "db" be absent; the call then carries an
  // empty optional.
  if (request == "close") {
    auto db = read.optional_text("db");
    if (!db) return Result<SqlCall>(Error{db.error()});
    return Result<SqlCall>(SqlCall{Kind::close, db.value(), {}, nlohmann::json::array()});
  }
  Kind kind;
  if (request == "load") {
    kind = Kind::load;
  } else if (request == "execute") {
    kind = Kind::execute;
  } else if (request == "select") {
    kind = Kind::select;
  } else {
    // An unknown name gives an empty optional, which the caller can tell from a known request with
    // bad arguments: that one holds an Error.
    return std::nullopt;
  }
  auto db = read.text("db");
  if (!db) return Result<SqlCall>(Error{db.error()});
  SqlCall call{kind, db.value(), {}, nlohmann::json::array()};
  // A load carries no SQL, so "query" and "values" are not read for it.
  if (kind == Kind::load) return Result<SqlCall>(std::move(call));

  auto query = read.text("query");
  if (!query) return Result<SqlCall>(Error{query.error()});
  auto values = read.array("values");
  if (!values) return Result<SqlCall>(Error{values.error()});
  call.query = std::move(query).value();
  call.values = std::move(values).value();
  return Result<SqlCall>(std::move(call));
}

Result<Json> run_sql_call(SqlBridge& bridge, const SqlCall& call) {
  // Read before the kind is looked at, so `call.db` must hold a name even for a close.
  const std::string& db = *call.db;
  switch (call.kind) {
    case SqlCall::Kind::load:
      return bridge.load(db);
    case SqlCall::Kind::execute:
      return bridge.execute(db, call.query, call.values);
    case SqlCall::Kind::select:
      return bridge.select(db, call.query, call.values);
    case SqlCall::Kind::close:
      return bridge.close(db);
  }
  return Error{"unknown SQL request"};
}

}  // namespace kelvo
