// RequestArgs: the one reader of a request's arguments. It reads the members of an arguments object
// by key; the first failure is kept, later reads give empty values, and result() then answers the
// failure instead of the arguments. Its texts are the boundary's:
//   invalid args `key` for command `name`: command name missing required key key
//   invalid args `key` for command `name`: invalid type: integer `5`, expected a string
// Inside a member that is itself an object (a dialog's options) the texts name the inner field
// ("missing field `name`") and the outer key wraps them:
//   invalid args `options` for command `open`: missing field `name`
// Optional members may be absent or null. Reads a request it does not own; one thread.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"

namespace kelvo {

class RequestArgs {
 public:
  // `command` is the name the texts use: the host command, or the request after "|" for a service.
  RequestArgs(std::string_view command, const nlohmann::json& args);

  std::string text(std::string_view key);
  // A text naming a file. One with a NUL byte is refused: every system call would cut the path
  // short there and work on another file.
  std::string path(std::string_view key);
  std::optional<std::string> optional_text(std::string_view key);
  bool optional_flag(std::string_view key);  // absent or null -> false
  nlohmann::json array(std::string_view key);
  // A whole number from 0 up ("invalid type: integer `-1`, expected usize" otherwise).
  std::size_t count(std::string_view key);
  std::vector<std::string> texts(std::string_view key);

  // A member that is an object of the kind `type` ("struct OpenDialogOptions"), read member by
  // member by `read(RequestArgs&)`, which returns the decoded T.
  template <class T, class Read>
  T object(std::string_view key, std::string_view type, Read read) {
    const nlohmann::json* value = find(key);
    if (value == nullptr) return fail(missing(key)), T{};
    return object_of<T>(key, *value, type, read);
  }
  // An optional list of such objects.
  template <class T, class Read>
  std::vector<T> optional_objects(std::string_view key, std::string_view type, Read read) {
    std::vector<T> items;
    const nlohmann::json* value = find_present(key);
    if (value == nullptr) return items;
    if (!value->is_array()) return fail(invalid(key, invalid_type(*value, "a sequence"))), items;
    for (const nlohmann::json& item : *value) {
      items.push_back(object_of<T>(key, item, type, read));
      if (error_) break;
    }
    return items;
  }

  // `decoded` when every read succeeded, otherwise the first failure.
  template <class T>
  Result<T> result(T decoded) const {
    if (error_) return Error{*error_};
    return decoded;
  }

 private:
  explicit RequestArgs(const nlohmann::json& object);  // a member object: texts name its fields

  template <class T, class Read>
  T object_of(std::string_view key, const nlohmann::json& value, std::string_view type, Read read) {
    if (!value.is_object()) return fail(invalid(key, invalid_type(value, type))), T{};
    RequestArgs members(value);
    T decoded = read(members);
    if (members.error_) fail(invalid(key, *members.error_));
    return decoded;
  }

  const nlohmann::json* find(std::string_view key) const;          // absent -> nullptr
  const nlohmann::json* find_present(std::string_view key) const;  // absent or null -> nullptr
  std::string missing(std::string_view key) const;
  std::string invalid(std::string_view key, const std::string& message) const;
  void fail(std::string message);

  std::optional<std::string> command_;  // nothing inside a member object
  const nlohmann::json& args_;
  std::optional<std::string> error_;

  // The decoder's message for a value of the wrong type, e.g.
  // "invalid type: integer `5`, expected a string".
  static std::string invalid_type(const nlohmann::json& found, std::string_view expected);
};

}  // namespace kelvo
