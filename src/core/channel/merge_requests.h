// The exchange-file merge commands: merge_exchange_file {source} merges the file the user chose in
// the open dialog just before (using up that read grant) into the app's database, on its own
// connection, the one the page's SQL requests use, so that the search, which watches that
// connection, sees every change; it answers the summary {added, updated, deleted, skipped,
// refused, refusals: {badFields, outsideTree, fromFuture}} or one error text. It runs on the
// strand of the app's database, so between the page's statements (the page calls it outside its
// own transactions). merge_progress {} answers {done, total} of the merge running now (`total`
// null while the file is still being read) or null when none runs; it runs on any worker.
#pragma once

#include "core/base/json.h"
#include "core/channel/host_commands.h"
#include "core/channel/request_args.h"
#include "core/channel/request_services.h"

namespace kelvo {

struct NoArguments {};

NoArguments read_no_arguments(RequestArgs& args);

Result<Json> handle_merge_exchange_file(const RequestServices& services, const SourceFile& args);
Result<Json> handle_merge_progress(const RequestServices& services, const NoArguments& args);

}  // namespace kelvo
