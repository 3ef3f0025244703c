/*
 * Picks a function by the command's name, which reads its string arguments, runs the file or
 * database operation and turns the outcome into JSON. A failed argument or operation comes back as
 * an Error inside the result, so an empty optional can only mean that the name is unknown. The
 * arguments are all read before the operation starts, so a request with a bad one touches no file.
 */
#include "host_commands.h"

#include "database_copy.h"
#include "request_args.h"
#include "text_files.h"

namespace kelvo {

namespace {

Result<Json> read_text(const RequestArgs& read) {
  auto source = read.text("source");
  if (!source) return Error{source.error()};
  auto text = read_text_file(source.value());
  if (!text) return Error{text.error()};
  return Json(std::move(text).value());
}

Result<Json> write_text(const RequestArgs& read) {
  auto destination = read.text("destination");
  if (!destination) return Error{destination.error()};
  auto contents = read.text("contents");
  if (!contents) return Error{contents.error()};
  if (auto written = write_text_file(destination.value(), contents.value()); !written) {
    return Error{written.error()};
  }
  return Json(nullptr);
}

Result<Json> export_copy(const RequestArgs& read) {
  auto destination = read.text("destination");
  if (!destination) return Error{destination.error()};
  if (auto exported = export_database(destination.value()); !exported) {
    return Error{exported.error()};
  }
  return Json(nullptr);
}

Result<Json> import_copy(const RequestArgs& read) {
  auto source = read.text("source");
  if (!source) return Error{source.error()};
  auto backup = import_database(source.value());
  if (!backup) return Error{backup.error()};
  // The import's success value is itself optional: text in it goes to the page as a JSON string,
  // and an empty one becomes null, which still counts as success.
  return backup.value() ? Json(*backup.value()) : Json(nullptr);
}

}  // namespace

std::optional<Result<Json>> run_host_command(std::string_view name, const nlohmann::json& args) {
  using Command = Result<Json> (*)(const RequestArgs&);
  Command command = name == "read_text_file"    ? read_text
                    : name == "write_text_file" ? write_text
                    : name == "export_database" ? export_copy
                    : name == "import_database" ? import_copy
                                                : nullptr;
  if (command == nullptr) return std::nullopt;
  return command(RequestArgs(name, args));
}

}  // namespace kelvo
