/*
 * Holds the fixed list of requests and the lookups over it. row() binds a typed reader and handler
 * into one untyped decode function; calling that reads the JSON into the row's argument type and
 * returns a run function holding those arguments, to be called later with the services. The
 * argument type is thus known only inside row(), and a reader and handler that disagree on it do
 * not compile.
 */
#include "core/channel/request_table.h"

#include <vector>

#include "core/channel/dialog_requests.h"
#include "core/channel/exchange_requests.h"
#include "core/channel/host_commands.h"
#include "core/channel/request_args.h"
#include "core/channel/search_requests.h"
#include "core/channel/sql_requests.h"

namespace kelvo {

namespace {

// A row: `read` takes the arguments apart (the reader keeps the first failure), `handle` runs the
// request with them. The error texts call a service request by its part after "|".
template <class Args>
RequestKind row(std::string_view name, RunsOn runs_on, Args (*read)(RequestArgs&),
                Result<Json> (*handle)(const RequestServices&, const Args&)) {
  // "plugin:sql|select" gives "select"; a name without a bar is used whole. Both views point into
  // `name`, which therefore has to outlive the table, as the string literals below do.
  const auto bar = name.find('|');
  const std::string_view command = bar == std::string_view::npos ? name : name.substr(bar + 1);
  return RequestKind{
      name, runs_on, [=](const nlohmann::json& raw) -> Result<DecodedRequest> {
        RequestArgs reader(command, raw);
        // The reader runs first, as the argument of result(), so every failure is already recorded
        // when result() looks for one.
        Result<Args> args = reader.result(read(reader));
        if (!args) return Error{args.error()};
        DecodedRequest decoded;
        // Decided at compile time by whether the argument type has a member `db`. Other types
        // leave `database` empty, so a row on database_strand needs that member: the router takes
        // an empty one for a request to close every database.
        if constexpr (requires { args.value().db; }) decoded.database = args.value().db;
        // Owns the decoded arguments, so the raw JSON may be gone by the time a worker calls it.
        decoded.run = [handle, args = std::move(args).value()](const RequestServices& services) {
          return handle(services, args);
        };
        return decoded;
      }};
}

const std::vector<RequestKind>& request_table() {
  // Built on the first call, which the language makes safe between threads, and never changed
  // after that, so the row pointers find_request() gives out stay valid.
  static const std::vector<RequestKind> table = {
      row("read_text_file", RunsOn::any_worker, read_source, handle_read_text_file),
      row("write_text_file", RunsOn::any_worker, read_text_to_write, handle_write_text_file),
      row("export_database", RunsOn::app_database_strand, read_destination, handle_export_database),
      row("import_database", RunsOn::app_database_strand, read_source, handle_import_database),
      row("export_exchange_file", RunsOn::app_database_strand, read_destination,
          handle_export_exchange_file),
      row("merge_exchange_file", RunsOn::app_database_strand, read_source,
          handle_merge_exchange_file),
      row("merge_progress", RunsOn::any_worker, read_no_arguments, handle_merge_progress),
      row("plugin:sql|load", RunsOn::database_strand, read_database, handle_load),
      row("plugin:sql|execute", RunsOn::database_strand, read_statement, handle_execute),
      row("plugin:sql|select", RunsOn::database_strand, read_statement, handle_select),
      row("plugin:sql|close", RunsOn::database_strand, read_close, handle_close),
      row("plugin:search|warm_up", RunsOn::database_strand, read_database, handle_search_warm_up),
      row("plugin:search|prepare", RunsOn::database_strand, read_database, handle_search_prepare),
      row("plugin:search|query", RunsOn::database_strand, read_search_query, handle_search_query),
      row("plugin:dialog|open", RunsOn::any_worker, read_open, handle_open),
      row("plugin:dialog|save", RunsOn::any_worker, read_save, handle_save),
      row("plugin:dialog|message", RunsOn::any_worker, read_message, handle_message),
      row("plugin:dialog|confirm", RunsOn::any_worker, read_confirm, handle_confirm),
  };
  return table;
}

}  // namespace

const RequestKind* find_request(std::string_view name) {
  for (const RequestKind& kind : request_table()) {
    if (kind.name == name) return &kind;
  }
  return nullptr;
}

// Goes by the prefix alone, so an unknown "plugin:" name needs a grant as well.
bool needs_grant(std::string_view name) { return name.starts_with("plugin:"); }

std::set<std::string> service_request_names() {
  std::set<std::string> names;
  for (const RequestKind& kind : request_table()) {
    if (needs_grant(kind.name)) names.emplace(kind.name);
  }
  return names;
}

}  // namespace kelvo
