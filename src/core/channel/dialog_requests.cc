/*
 * Reads the arguments of the dialog requests, passes them to the dialog service and turns its
 * answer into JSON. Open and save also record the chosen paths in the shared grants, which the
 * file commands later take from, so a dialog has to succeed before such a command can use its
 * path. A service error is passed on unchanged and grants nothing.
 */
#include "core/channel/dialog_requests.h"

#include "core/app/app_descriptor.h"
#include "core/channel/path_grants.h"

namespace kelvo {

namespace {

std::vector<FileFilter> read_filters(RequestArgs& options) {
  return options.optional_objects<FileFilter>(
      "filters", "struct DialogFilter", [](RequestArgs& filter) {
        return FileFilter{filter.text("name"), filter.texts("extensions")};
      });
}

// Grants `use` of the path or paths a dialog answered; a cancel (null) grants nothing.
void grant_chosen(PathGrants& grants, PathUse use, const nlohmann::json& answer) {
  // Covers both shapes of answer: a single path is a string, a multiple choice is an array. Null
  // is neither, so it falls through both tests.
  if (answer.is_string()) grants.grant(use, answer.get_ref<const std::string&>());
  if (!answer.is_array()) return;
  for (const nlohmann::json& path : answer) {
    if (path.is_string()) grants.grant(use, path.get_ref<const std::string&>());
  }
}

}  // namespace

OpenDialogOptions read_open(RequestArgs& args) {
  return args.object<OpenDialogOptions>(
      "options", "struct OpenDialogOptions", [](RequestArgs& options) {
        // Braced initialisers run from left to right, so the options are read in the order written
        // here.
        OpenDialogOptions read{
            .title = options.optional_text("title"),
            .default_path = options.optional_text("defaultPath"),
            .filters = read_filters(options),
            .multiple = options.optional_flag("multiple"),
            .directory = options.optional_flag("directory"),
        };
        options.optional_flag("recursive");  // accepted, and checked, but no dialog uses it
        options.optional_flag("canCreateDirectories");
        return read;
      });
}

SaveDialogOptions read_save(RequestArgs& args) {
  return args.object<SaveDialogOptions>("options", "struct SaveDialogOptions",
                                        [](RequestArgs& options) {
                                          SaveDialogOptions read{
                                              .title = options.optional_text("title"),
                                              .default_path = options.optional_text("defaultPath"),
                                              .filters = read_filters(options),
                                          };
                                          options.optional_flag("canCreateDirectories");
                                          return read;
                                        });
}

MessageRequest read_message(RequestArgs& args) {
  return {args.text("message"), args.optional_text("title"), args.optional_text("kind")};
}

ConfirmRequest read_confirm(RequestArgs& args) { return {args.text("message")}; }

Result<Json> handle_open(const RequestServices& services, const OpenDialogOptions& args) {
  auto answer = services.dialogs.open(args);
  if (!answer) return Error{answer.error()};
  // A chosen folder gets no grant; only files picked for opening become readable. With two files
  // picked, each path gets its own read grant.
  if (!args.directory) grant_chosen(services.grants, PathUse::read, answer.value());
  // The move must come after grant_chosen, which still reads the paths from the answer.
  return Json(std::move(answer).value());
}

Result<Json> handle_save(const RequestServices& services, const SaveDialogOptions& args) {
  auto answer = services.dialogs.save(args);
  if (!answer) return Error{answer.error()};
  // Saving grants writing only, so the same path cannot be read back on the strength of this
  // choice.
  grant_chosen(services.grants, PathUse::write, answer.value());
  return Json(std::move(answer).value());
}

Result<Json> handle_message(const RequestServices& services, const MessageRequest& args) {
  // Only an absent title falls back to the product name; an empty one given by the page is passed
  // on as it is.
  auto shown = services.dialogs.message(
      MessageOptions{args.message, args.title.value_or(services.app.product_name), args.kind});
  if (!shown) return Error{shown.error()};
  // The page gets null as the sign that the box was closed, since there is no result to report.
  return Json(nullptr);
}

Result<Json> handle_confirm(const RequestServices& services, const ConfirmRequest& args) {
  auto answer = services.dialogs.confirm(args.message);
  if (!answer) return Error{answer.error()};
  // Declining is a successful answer of false, distinct from the error returned when the box
  // itself failed.
  return Json(answer.value());
}

}  // namespace kelvo
