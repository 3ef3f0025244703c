#include "testhost/testhost_shell.h"

#include <exception>
#include <iostream>
#include <string>

#include "core/channel/request_args.h"
#include "core/channel/request_json.h"
#include "testhost/base64.h"

namespace kelvo {

namespace {

// Finds the top-level "id" of a request line read only up to its first fault, so that a request
// that cannot be read whole is still answered under its id (the client's lines start with it).
// A SAX reader: it never builds or recurses into the rest of the line.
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
    return false;  // found: the rest of the line does not matter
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

nlohmann::json id_of(const std::string& line) {
  IdReader reader;
  nlohmann::json::sax_parse(line, &reader, nlohmann::json::input_format_t::json, false);
  return reader.id;
}

}  // namespace

Result<void> TesthostShell::run(const AppDescriptor& app, RequestRouter& router,
                                const std::string& start_script) {
  write_line(Json{{"ready", true}});
  std::string line;
  while (std::getline(in_, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    try {
      handle_line(line, app, router, start_script);
    } catch (const std::exception& e) {
      write_answer(id_of(line), Error{"malformed request line: " + std::string(e.what())});
    }
  }
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [&] { return pending_ == 0; });
  return {};
}

void TesthostShell::report_startup_failure(const StartupFailureNotice& notice) {
  std::cerr << notice.summary << '\n' << notice.details << std::endl;
}

void TesthostShell::handle_line(const std::string& line, const AppDescriptor& app,
                                RequestRouter& router, const std::string& start_script) {
  auto parsed = parse_request_json(line);
  if (!parsed) {
    write_answer(id_of(line), Error{"malformed request line: " + parsed.error()});
    return;
  }
  nlohmann::json& request = parsed.value();
  if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string()) {
    write_answer(request.is_object() ? request.value("id", nlohmann::json()) : nlohmann::json(),
                 Error{"malformed request line: " + line});
    return;
  }
  const nlohmann::json id = request.value("id", nlohmann::json());
  if (const auto window = request.find("window"); window != request.end() && !window->is_string()) {
    write_answer(id, Error{"malformed request line: \"window\" is not a text"});
    return;
  }
  const std::string name = request["cmd"].get<std::string>();
  nlohmann::json args = request.value("args", nlohmann::json::object());
  if (auto own = answer_own(name, args, app, start_script)) {
    write_answer(id, *own);
    return;
  }
  std::string window = request.value("window", std::string("main"));
  {
    std::lock_guard lock(mutex_);
    ++pending_;
  }
  router.route(HostRequest{name, std::move(args), std::move(window)},
               [this, id](Result<Json> answer) {
                 write_answer(id, answer);
                 std::lock_guard lock(mutex_);
                 if (--pending_ == 0) settled_.notify_all();
               });
}

std::optional<Result<Json>> TesthostShell::answer_own(const std::string& name,
                                                      const nlohmann::json& args,
                                                      const AppDescriptor& app,
                                                      const std::string& start_script) {
  RequestArgs read(name, args);
  if (name == "testhost|asset") {
    auto path = read.result(read.text("path"));
    if (!path) return Result<Json>(Error{path.error()});
    auto asset = app.assets.lookup(path.value());
    if (!asset) return Result<Json>(Error{asset.error()});
    return Result<Json>(
        Json{{"mime", asset.value().mime}, {"base64", base64(asset.value().bytes)}});
  }
  if (name == "testhost|dialogs") {
    auto answers = read.result(read.array("answers"));
    if (!answers) return Result<Json>(Error{answers.error()});
    dialogs_.queue_answers(answers.value());
    return Result<Json>(Json(nullptr));
  }
  if (name == "testhost|dialog-log") return Result<Json>(Json(dialogs_.log()));
  if (name == "testhost|start-script") return Result<Json>(Json(start_script));
  return std::nullopt;
}

void TesthostShell::write_answer(const nlohmann::json& id, const Result<Json>& answer) {
  Json line{{"id", id}};
  if (answer) {
    line["ok"] = answer.value();
  } else {
    line["err"] = answer.error();
  }
  write_line(line);
}

void TesthostShell::write_line(const Json& line) {
  // Paths from the system may hold bytes that are not UTF-8; they go out as U+FFFD.
  const std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  out_ << text << '\n' << std::flush;
}

}  // namespace kelvo
