/*
 * Runs the file commands for text files and for whole-database copies. Each handler trades the
 * page's path for a grant of the matching use, read for a source and write for a destination, and
 * touches the file only through the path the grant returns. No handler gives a grant back when the
 * later step fails.
 */
#include "core/channel/host_commands.h"

#include "core/channel/path_grants.h"
#include "core/transfer/database_copy.h"
#include "core/transfer/text_files.h"

namespace kelvo {

SourceFile read_source(RequestArgs& args) { return {args.path("source")}; }

TextToWrite read_text_to_write(RequestArgs& args) {
  return {args.path("destination"), args.text("contents")};
}

DestinationFile read_destination(RequestArgs& args) { return {args.path("destination")}; }

Result<Json> handle_read_text_file(const RequestServices& services, const SourceFile& args) {
  auto source = services.grants.take(PathUse::read, args.source);
  if (!source) return Error{source.error()};
  auto text = read_text_file(source.value());
  if (!text) return Error{text.error()};
  return Json(std::move(text).value());
}

Result<Json> handle_write_text_file(const RequestServices& services, const TextToWrite& args) {
  auto destination = services.grants.take(PathUse::write, args.destination);
  if (!destination) return Error{destination.error()};
  if (auto written = write_text_file(destination.value(), args.contents); !written) {
    return Error{written.error()};
  }
  return Json(nullptr);
}

Result<Json> handle_export_database(const RequestServices& services, const DestinationFile& args) {
  auto destination = services.grants.take(PathUse::write, args.destination);
  if (!destination) return Error{destination.error()};
  // Works from the descriptor rather than a bridge connection, unlike the exchange-file export.
  if (auto exported = export_database(services.app, destination.value()); !exported) {
    return Error{exported.error()};
  }
  return Json(nullptr);
}

Result<Json> handle_import_database(const RequestServices& services, const SourceFile& args) {
  auto source = services.grants.take(PathUse::read, args.source);
  if (!source) return Error{source.error()};
  auto backup = import_database(services.app, source.value());
  if (!backup) return Error{backup.error()};
  // Two layers are unwrapped here: the Result was checked above, and the optional inside it may
  // still be empty, in which case a successful import answers null.
  return backup.value() ? Json(*backup.value()) : Json(nullptr);
}

}  // namespace kelvo
