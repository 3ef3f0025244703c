#include "core/channel/channel_codec.h"

#include <cstddef>
#include <utility>

#include "core/channel/request_json.h"

namespace kelvo {
namespace {

// Finds the top-level "id" of a message read only up to its first fault, so that a message that
// cannot be read whole is still answered under its id (when the id comes before the fault). A SAX
// reader: it never builds or recurses into the rest of the text. Only a scalar id is found this
// way; an object or array id needs the whole message read.
class IdReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  nlohmann::json id;

  bool null() override { return scalar(nullptr); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(number_integer_t value) override { return scalar(value); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
  bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
  bool string(string_t& value) override { return scalar(value); }
  bool binary(binary_t&) override { return scalar(nlohmann::json()); }
  bool start_object(std::size_t) override { return open(); }
  bool key(string_t& value) override {
    id_is_next_ = depth_ == 1 && value == "id";
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool scalar(nlohmann::json value) {
    if (!id_is_next_) return true;
    id = std::move(value);
    return false;  // found: the rest of the text does not matter
  }
  bool open() {
    ++depth_;
    id_is_next_ = false;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  int depth_ = 0;
  bool id_is_next_ = false;
};

nlohmann::json id_read_up_to_fault(std::string_view text) {
  IdReader reader;
  nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, false);
  return std::move(reader.id);
}

Error malformed(const std::string& reason) { return Error{"malformed request: " + reason}; }

Result<HostRequest> read_request(nlohmann::json& message, std::string_view default_window) {
  const auto name = message.find("name");
  if (name == message.end() || !name->is_string()) return malformed("it names no request");
  nlohmann::json args = nlohmann::json::object();
  if (const auto given = message.find("args"); given != message.end()) {
    if (!given->is_object()) return malformed("\"args\" is not an object");
    args = std::move(*given);
  }
  std::string window(default_window);
  if (const auto given = message.find("window"); given != message.end()) {
    if (!given->is_string()) return malformed("\"window\" is not a text");
    window = given->get<std::string>();
  }
  return HostRequest{name->get<std::string>(), std::move(args), std::move(window)};
}

}  // namespace

ChannelRequest decode_request(std::string_view text, std::string_view default_window) {
  auto parsed = parse_request_json(text);
  if (!parsed) return {id_read_up_to_fault(text), malformed(parsed.error())};
  nlohmann::json& message = parsed.value();
  if (!message.is_object()) return {nullptr, malformed("not a JSON object")};
  nlohmann::json id = message.value("id", nlohmann::json());
  return {std::move(id), read_request(message, default_window)};
}

ChannelRequest decode_page_request(std::string_view text, std::string_view window_label) {
  ChannelRequest decoded = decode_request(text, window_label);
  if (decoded.request) decoded.request.value().window = window_label;
  return decoded;
}

std::string encode_answer(const nlohmann::json& id, const Result<Json>& answer) {
  Json message{{"id", id}};
  if (answer) {
    message["ok"] = answer.value();
  } else {
    message["error"] = answer.error();
  }
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kelvo
