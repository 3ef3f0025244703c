// RequestArgs: the arguments object of one request, read by key. A missing key or a value of the
// wrong type gives the boundary's error text:
//   invalid args `key` for command `name`: command name missing required key key
//   invalid args `key` for command `name`: invalid type: integer `5`, expected a string
// Read-only view of the request; any thread.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace kelvo {

class RequestArgs {
 public:
  // `command` is the name the texts use: the host command, or the request after "|" for a service.
  RequestArgs(std::string_view command, const nlohmann::json& args);

  Result<std::string> text(std::string_view key) const;
  // Absent or null -> nothing.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  Result<nlohmann::json> array(std::string_view key) const;
  // An object that `decode` turns into T; `decode` answers the decoder's message on failure.
  template <class T, class Decode>
  Result<T> decoded(std::string_view key, Decode decode) const {
    const nlohmann::json* value = find(key);
    if (value == nullptr) return Error{missing(key)};
    Result<T> result = decode(*value);
    if (!result) return Error{invalid(key, result.error())};
    return result;
  }

 private:
  const nlohmann::json* find(std::string_view key) const;
  std::string missing(std::string_view key) const;
  std::string invalid(std::string_view key, const std::string& message) const;

  std::string command_;
  const nlohmann::json& args_;
};

// The decoder's message for a value of the wrong type, e.g.
// "invalid type: integer `5`, expected a string".
std::string invalid_type(const nlohmann::json& found, std::string_view expected);

}  // namespace kelvo
