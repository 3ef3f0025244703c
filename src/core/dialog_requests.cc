/*
 * Turns a named request with JSON arguments into a typed DialogCall, and separately runs such a
 * call against a DialogService. Decoding touches no dialog, so a malformed request fails before
 * anything is shown. For open and save, a Members reader goes through the options object and holds
 * on to its first failure while the remaining fields are still read; options_decoder looks at that
 * failure once, at the end. The two halves meet only in the DialogCall variant, whose alternative
 * picks the service method.
 */
#include "dialog_requests.h"

#include "request_args.h"

namespace kelvo {

namespace {

using nlohmann::json;

constexpr char kProductName[] = "Kelvo NOTES";

// Reads the members of one options object; the first failure is kept as the decoder's message.
class Members {
 public:
  // Keeps a reference, so the JSON object must outlive the reader.
  explicit Members(const json& object) : object_(object) {}

  std::optional<std::string> text(const char* key) {
    const json* value = optional(key);
    if (value == nullptr) return std::nullopt;
    // The comma lets one statement record the message and return a placeholder, which
    // options_decoder discards with the other fields.
    if (!value->is_string()) return fail(invalid_type(*value, "a string")), std::nullopt;
    return value->get<std::string>();
  }

  bool flag(const char* key) {
    const json* value = optional(key);
    if (value == nullptr) return false;
    if (!value->is_boolean()) return fail(invalid_type(*value, "a boolean")), false;
    return value->get<bool>();
  }

  std::vector<FileFilter> filters() {
    std::vector<FileFilter> filters;
    const json* value = optional("filters");
    if (value == nullptr) return filters;
    if (!value->is_array()) return fail(invalid_type(*value, "a sequence")), filters;
    for (const json& item : *value) {
      if (!item.is_object()) return fail(invalid_type(item, "struct DialogFilter")), filters;
      // Each entry gets a reader of its own, whose error is then passed up. Braces evaluate their
      // members from left to right, so a missing `name` is reported before missing `extensions`:
      // an entry {"name": "Text"} gives "missing field `extensions`".
      Members filter(item);
      FileFilter decoded{filter.required_text("name"), filter.texts("extensions")};
      if (filter.error_) return fail(*filter.error_), filters;
      filters.push_back(std::move(decoded));
    }
    return filters;
  }

  const std::optional<std::string>& error() const { return error_; }

 private:
  // An explicit null counts as absent, unlike in required_text and texts, where it fails as a
  // wrong type.
  const json* optional(const char* key) {
    auto found = object_.find(key);
    return found == object_.end() || found->is_null() ? nullptr : &*found;
  }

  std::string required_text(const char* key) {
    auto found = object_.find(key);
    if (found == object_.end()) return fail(std::string("missing field `") + key + "`"), "";
    if (!found->is_string()) return fail(invalid_type(*found, "a string")), "";
    return found->get<std::string>();
  }

  std::vector<std::string> texts(const char* key) {
    std::vector<std::string> texts;
    auto found = object_.find(key);
    if (found == object_.end()) return fail(std::string("missing field `") + key + "`"), texts;
    if (!found->is_array()) return fail(invalid_type(*found, "a sequence")), texts;
    for (const json& item : *found) {
      if (!item.is_string()) return fail(invalid_type(item, "a string")), texts;
      texts.push_back(item.get<std::string>());
    }
    return texts;
  }

  // Later messages are dropped, so the error kept belongs to the field read first, whatever its
  // place in the JSON: for open, {"multiple": 1, "title": 5} fails on `title`.
  void fail(std::string message) {
    if (!error_) error_ = std::move(message);
  }

  const json& object_;
  std::optional<std::string> error_;
};

// The returned lambda holds `fill` by value but `struct_name` as a bare pointer, so the name must
// outlive the lambda, as a string literal does.
template <class Options, class Fill>
auto options_decoder(const char* struct_name, Fill fill) {
  return [=](const json& value) -> Result<Options> {
    if (!value.is_object()) return Error{invalid_type(value, std::string("struct ") + struct_name)};
    Members members(value);
    Options options;
    fill(members, options);
    if (members.error()) return Error{*members.error()};
    return options;
  };
}

Result<DialogCall> decode_open(const RequestArgs& read) {
  auto options = read.decoded<OpenDialogOptions>(
      "options", options_decoder<OpenDialogOptions>("OpenDialogOptions", [](Members& m, auto& o) {
        o.title = m.text("title");
        o.default_path = m.text("defaultPath");
        o.filters = m.filters();
        o.multiple = m.flag("multiple");
        o.directory = m.flag("directory");
        // Read for its type alone: a value that is neither null nor a boolean fails the request,
        // and a valid one is not stored.
        m.flag("recursive");
        m.flag("canCreateDirectories");
      }));
  if (!options) return Error{options.error()};
  return DialogCall(std::move(options).value());
}

Result<DialogCall> decode_save(const RequestArgs& read) {
  auto options = read.decoded<SaveDialogOptions>(
      "options", options_decoder<SaveDialogOptions>("SaveDialogOptions", [](Members& m, auto& o) {
        o.title = m.text("title");
        o.default_path = m.text("defaultPath");
        o.filters = m.filters();
        m.flag("canCreateDirectories");
      }));
  if (!options) return Error{options.error()};
  return DialogCall(std::move(options).value());
}

Result<DialogCall> decode_message(const RequestArgs& read) {
  auto message = read.text("message");
  if (!message) return Error{message.error()};
  auto title = read.optional_text("title");
  if (!title) return Error{title.error()};
  auto kind = read.optional_text("kind");
  if (!kind) return Error{kind.error()};
  // The default title stands in only for an absent one; an empty title is kept.
  return DialogCall(MessageOptions{std::move(message).value(), title.value().value_or(kProductName),
                                   kind.value()});
}

Result<DialogCall> decode_confirm(const RequestArgs& read) {
  auto message = read.text("message");
  if (!message) return Error{message.error()};
  return DialogCall(ConfirmCall{std::move(message).value()});
}

}  // namespace

// nullopt says that the name is no dialog request, while an Error inside says that it is one whose
// arguments can't be decoded; a caller must keep the two apart.
std::optional<Result<DialogCall>> decode_dialog_call(std::string_view request,
                                                     const nlohmann::json& args) {
  const RequestArgs read(request, args);
  if (request == "open") return decode_open(read);
  if (request == "save") return decode_save(read);
  if (request == "message") return decode_message(read);
  if (request == "confirm") return decode_confirm(read);
  return std::nullopt;
}

Result<Json> run_dialog_call(DialogService& dialogs, const DialogCall& call) {
  // std::visit needs an overload that accepts each alternative of DialogCall, so a new kind of
  // call has to be added here too. A shown message answers null; a confirmation answers with its
  // result as JSON.
  struct Run {
    DialogService& dialogs;
    Result<Json> operator()(const OpenDialogOptions& o) const { return lift(dialogs.open(o)); }
    Result<Json> operator()(const SaveDialogOptions& o) const { return lift(dialogs.save(o)); }
    Result<Json> operator()(const MessageOptions& o) const {
      auto shown = dialogs.message(o);
      if (!shown) return Error{shown.error()};
      return Json(nullptr);
    }
    Result<Json> operator()(const ConfirmCall& c) const {
      auto answer = dialogs.confirm(c.message);
      if (!answer) return Error{answer.error()};
      return Json(answer.value());
    }
    static Result<Json> lift(Result<nlohmann::json> answer) {
      if (!answer) return Error{answer.error()};
      return Json(std::move(answer).value());
    }
  };
  return std::visit(Run{dialogs}, call);
}

}  // namespace kelvo
