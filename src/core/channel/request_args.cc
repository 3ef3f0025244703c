/*
 * Reads typed values out of a JSON arguments object and words the errors. Each reader looks its
 * key up with find() or find_present(), checks the JSON type, and on a mismatch records a message
 * through fail() and returns an empty value, so a caller can read all its members without checking
 * in between. The anonymous helpers turn the offending value into the text that invalid_type()
 * builds on.
 */
#include "core/channel/request_args.h"

#include <charconv>
#include <cmath>

namespace kelvo {

namespace {

// Escapes quotes, backslashes, line breaks and tabs, so that the value stays on one line of the
// message; other bytes pass unchanged.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

// Shortest text that reads back as the same number, always with a decimal point ("2.0", "1.5").
std::string float_text(double number) {
  if (!std::isfinite(number)) return std::isnan(number) ? "NaN" : number > 0 ? "inf" : "-inf";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  std::string text(buffer, end);
  // to_chars writes 2.0 as "2", which would read like an integer, so ".0" is added; "1.5" and
  // "1e+300" already show that they are floating point.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

std::string describe(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case nlohmann::json::value_t::string:
      return "string " + quoted(value.get<std::string>());
    case nlohmann::json::value_t::array:
      return "sequence";
    default:
      return "map";
  }
}

}  // namespace

std::string RequestArgs::invalid_type(const nlohmann::json& found, std::string_view expected) {
  return "invalid type: " + describe(found) + ", expected " + std::string(expected);
}

RequestArgs::RequestArgs(std::string_view command, const nlohmann::json& args)
    : command_(std::string(command)), args_(args) {}

RequestArgs::RequestArgs(const nlohmann::json& object) : args_(object) {}

// Arguments that are not an object count as having no members, so a required key is then reported
// as missing. The pointer leads into the caller's JSON and is valid only as long as that is.
const nlohmann::json* RequestArgs::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto found = args_.find(key);
  return found == args_.end() ? nullptr : &*found;
}

const nlohmann::json* RequestArgs::find_present(std::string_view key) const {
  const nlohmann::json* value = find(key);
  return value == nullptr || value->is_null() ? nullptr : value;
}

std::string RequestArgs::missing(std::string_view key) const {
  // Without a command this reader stands inside a member object: the text stays bare, and
  // object_of() has the outer reader wrap it with the outer key and the command.
  if (!command_) return "missing field `" + std::string(key) + "`";
  return invalid(key, "command " + *command_ + " missing required key " + std::string(key));
}

std::string RequestArgs::invalid(std::string_view key, const std::string& message) const {
  if (!command_) return message;
  return "invalid args `" + std::string(key) + "` for command `" + *command_ + "`: " + message;
}

void RequestArgs::fail(std::string message) {
  // Later failures are dropped, so the order in which a caller reads its keys decides which error
  // is reported.
  if (!error_) error_ = std::move(message);
}

std::string RequestArgs::text(std::string_view key) {
  const nlohmann::json* value = find(key);
  // The comma operator records the failure and then yields the empty value, all in one return
  // statement.
  if (value == nullptr) return fail(missing(key)), "";
  if (!value->is_string()) return fail(invalid(key, invalid_type(*value, "a string"))), "";
  return value->get<std::string>();
}

std::string RequestArgs::path(std::string_view key) {
  std::string path = text(key);
  // After a failed text() the string is empty, so this test passes and the earlier error stands.
  if (path.find('\0') != std::string::npos) {
    return fail("Ścieżka pliku zawiera niedozwolony znak NUL."), "";
  }
  return path;
}

std::optional<std::string> RequestArgs::optional_text(std::string_view key) {
  // An explicit null is treated as absent here, whereas text() uses find() and refuses null as a
  // wrong type.
  const nlohmann::json* value = find_present(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string())
    return fail(invalid(key, invalid_type(*value, "a string"))), std::nullopt;
  return value->get<std::string>();
}

bool RequestArgs::optional_flag(std::string_view key) {
  const nlohmann::json* value = find_present(key);
  if (value == nullptr) return false;
  if (!value->is_boolean()) return fail(invalid(key, invalid_type(*value, "a boolean"))), false;
  return value->get<bool>();
}

nlohmann::json RequestArgs::array(std::string_view key) {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return fail(missing(key)), nlohmann::json::array();
  if (!value->is_array()) {
    return fail(invalid(key, invalid_type(*value, "a sequence"))), nlohmann::json::array();
  }
  return *value;
}

std::size_t RequestArgs::count(std::string_view key) {
  const nlohmann::json* value = find(key);
  if (value == nullptr) return fail(missing(key)), 0;
  // The JSON parser stores whole numbers from 0 up as unsigned, so a parsed 5 passes, while -1
  // (signed) and 2.0 (floating point) are refused.
  if (!value->is_number_unsigned()) return fail(invalid(key, invalid_type(*value, "usize"))), 0;
  return value->get<std::size_t>();
}

std::vector<std::string> RequestArgs::texts(std::string_view key) {
  std::vector<std::string> texts;
  nlohmann::json list = array(key);
  // When the key is missing or not a list, array() has recorded the failure and returned an empty
  // list, so the loop does nothing. A wrong item ends the reading; result() then answers the error
  // instead of the items read so far.
  for (const nlohmann::json& item : list) {
    if (!item.is_string()) return fail(invalid(key, invalid_type(item, "a string"))), texts;
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

}  // namespace kelvo
