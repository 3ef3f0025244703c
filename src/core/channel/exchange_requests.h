// The exchange-file commands. Both run on the strand of the app's database and on its own
// connection, the one the page's SQL requests use, so between the page's statements (the page
// calls them outside its own transactions):
// - export_exchange_file {destination} writes every note and deletion record of the app's database
//   to the path the user chose in the save dialog just before (using up that write grant), and
//   answers null or one error text.
// - merge_exchange_file {source} merges the file the user chose in the open dialog just before
//   (using up that read grant) into the app's database, so that the search, which watches that
//   connection, sees every change; it answers the summary {added, updated, deleted, skipped,
//   refused, refusals: {badFields, outsideTree, fromFuture}} or one error text.
// merge_progress {} answers {done, total} of the merge running now (`total` null while the file is
// still being read) or null when none runs; it runs on any worker.
#pragma once

#include "core/base/json.h"
#include "core/channel/host_commands.h"
#include "core/channel/request_args.h"
#include "core/channel/request_services.h"

namespace kelvo {

struct NoArguments {};

NoArguments read_no_arguments(RequestArgs& args);

Result<Json> handle_export_exchange_file(const RequestServices& services,
                                         const DestinationFile& args);
Result<Json> handle_merge_exchange_file(const RequestServices& services, const SourceFile& args);
Result<Json> handle_merge_progress(const RequestServices& services, const NoArguments& args);

}  // namespace kelvo
