// The host's file commands (read_text_file, write_text_file, export_database, import_database): the
// readers of their arguments and their handlers, for the request table. They run on workers
// (request_table.cc says which), to completion. Each opens only a path the user chose for it in a
// dialog, and uses up that grant (path_grants.h); without one it touches nothing and answers the
// grants' refusal.
#pragma once

#include <string>

#include "core/base/json.h"
#include "core/channel/request_args.h"
#include "core/channel/request_services.h"

namespace kelvo {

struct SourceFile {
  std::string source;
};
struct TextToWrite {
  std::string destination;
  std::string contents;
};
struct DestinationFile {
  std::string destination;
};

SourceFile read_source(RequestArgs& args);
TextToWrite read_text_to_write(RequestArgs& args);
DestinationFile read_destination(RequestArgs& args);

Result<Json> handle_read_text_file(const RequestServices& services, const SourceFile& args);
Result<Json> handle_write_text_file(const RequestServices& services, const TextToWrite& args);
Result<Json> handle_export_database(const RequestServices& services, const DestinationFile& args);
// The backup's path, or null when there was no database to back up.
Result<Json> handle_import_database(const RequestServices& services, const SourceFile& args);

}  // namespace kelvo
