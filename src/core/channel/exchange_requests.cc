/*
 * Exports and merges exchange files over the app's own database connection, and reports how far a
 * merge has got. Each file command first takes the grant for its path and enters the bridge only
 * if that succeeds, so a refused path never reaches the database. The merge and the progress
 * request meet in services.merges: one is handed it to work with, the other reads snapshots of it
 * without going through the bridge.
 */
#include "core/channel/exchange_requests.h"

#include <chrono>

#include "core/app/app_descriptor.h"
#include "core/channel/path_grants.h"
#include "core/channel/sql_bridge.h"
#include "core/system/free_memory.h"
#include "core/transfer/exchange_export.h"
#include "core/transfer/exchange_merge.h"

namespace kelvo {

namespace {

// Json keeps insertion order, so the page sees the members in the order assigned here, with the
// reasons for refusal nested last.
Json summary_json(const MergeSummary& summary) {
  Json refusals = Json::object();
  refusals["badFields"] = summary.bad_fields;
  refusals["outsideTree"] = summary.outside_tree;
  refusals["fromFuture"] = summary.from_future;
  Json answer = Json::object();
  answer["added"] = summary.added;
  answer["updated"] = summary.updated;
  answer["deleted"] = summary.deleted;
  answer["skipped"] = summary.skipped;
  answer["refused"] = summary.refused;
  answer["refusals"] = std::move(refusals);
  return answer;
}

}  // namespace

NoArguments read_no_arguments(RequestArgs&) { return {}; }

Result<Json> handle_export_exchange_file(const RequestServices& services,
                                         const DestinationFile& args) {
  auto destination = services.grants.take(PathUse::write, args.destination);
  if (!destination) return Error{destination.error()};
  // The lambda captures locals by reference; that holds because its result is what this call
  // returns, so it has run by then.
  return services.bridge.with_connection(
      services.app.database.identity, [&](DatabaseConnection& connection) -> Result<Json> {
        auto exported = export_exchange_file(connection.handle(), destination.value(),
                                             std::chrono::system_clock::now());
        if (!exported) return Error{exported.error()};
        return Json(nullptr);
      });
}

Result<Json> handle_merge_exchange_file(const RequestServices& services, const SourceFile& args) {
  auto source = services.grants.take(PathUse::read, args.source);
  if (!source) return Error{source.error()};
  return services.bridge.with_connection(
      services.app.database.identity, [&](DatabaseConnection& connection) -> Result<Json> {
        auto summary = merge_exchange_file(connection.handle(), source.value(), services.merges,
                                           std::chrono::system_clock::now());
        // The file's parts and records, parsed on the merge's own thread, are freed by now, but
        // glibc would keep their pages in that thread's arena for good.
        return_free_memory();
        // Checked only after the memory is handed back, so a failed merge releases its pages as
        // well.
        if (!summary) return Error{summary.error()};
        return summary_json(summary.value());
      });
}

Result<Json> handle_merge_progress(const RequestServices& services, const NoArguments&) {
  // Both numbers come from one snapshot, so they belong to the same moment even while the merge
  // moves on.
  const auto progress = services.merges.snapshot();
  if (!progress) return Json(nullptr);
  Json answer = Json::object();
  answer["done"] = progress->done;
  // An unknown total stays present as null, as in {"done": 0, "total": null}, rather than being
  // left out.
  answer["total"] = progress->total ? Json(*progress->total) : Json(nullptr);
  return answer;
}

}  // namespace kelvo
