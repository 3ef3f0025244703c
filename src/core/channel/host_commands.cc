#include "core/channel/host_commands.h"

#include "core/base/path_text.h"
#include "core/transfer/database_copy.h"
#include "core/transfer/text_files.h"

namespace kelvo {

SourceFile read_source(RequestArgs& args) { return {args.path("source")}; }

TextToWrite read_text_to_write(RequestArgs& args) {
  return {args.path("destination"), args.text("contents")};
}

DestinationFile read_destination(RequestArgs& args) { return {args.path("destination")}; }

Result<Json> handle_read_text_file(const RequestServices&, const SourceFile& args) {
  auto text = read_text_file(path_from_utf8(args.source));
  if (!text) return Error{text.error()};
  return Json(std::move(text).value());
}

Result<Json> handle_write_text_file(const RequestServices&, const TextToWrite& args) {
  if (auto written = write_text_file(path_from_utf8(args.destination), args.contents); !written) {
    return Error{written.error()};
  }
  return Json(nullptr);
}

Result<Json> handle_export_database(const RequestServices& services, const DestinationFile& args) {
  if (auto exported = export_database(services.app, path_from_utf8(args.destination)); !exported) {
    return Error{exported.error()};
  }
  return Json(nullptr);
}

Result<Json> handle_import_database(const RequestServices& services, const SourceFile& args) {
  auto backup = import_database(services.app, path_from_utf8(args.source));
  if (!backup) return Error{backup.error()};
  return backup.value() ? Json(*backup.value()) : Json(nullptr);
}

}  // namespace kelvo
