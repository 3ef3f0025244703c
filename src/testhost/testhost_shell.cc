/*
 * Runs the host over a pair of streams, reading one request per line and writing answers as they
 * finish. handle_line() decodes a line, answers the test host's own requests on the spot and sends
 * the others to the router. Routed answers may come back on other threads and in another order, so
 * each carries its request's id. One mutex guards both the output and the count of pending
 * requests.
 */
#include "testhost/testhost_shell.h"

#include <iostream>
#include <string>

#include "core/channel/channel_codec.h"
#include "core/channel/request_args.h"
#include "testhost/base64.h"

namespace kelvo {

Result<void> TesthostShell::run(const AppDescriptor& app, RequestRouter& router,
                                const std::string& start_script) {
  write_line(R"({"ready":true})");
  std::string line;
  while (std::getline(in_, line)) {
    // Skips blank lines, including one that holds only the "\r" of a CRLF ending.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    handle_line(line, app, router, start_script);
  }
  std::unique_lock lock(mutex_);
  // At the end of the input, routed requests may still be running and their callbacks use this
  // object, so run() waits for the count to reach zero.
  settled_.wait(lock, [&] { return pending_ == 0; });
  return {};
}

void TesthostShell::report_startup_failure(const StartupFailureNotice& notice) {
  std::cerr << notice.summary << '\n' << notice.details << std::endl;
}

void TesthostShell::handle_line(const std::string& line, const AppDescriptor& app,
                                RequestRouter& router, const std::string& start_script) {
  ChannelRequest decoded = decode_request(line, "main");
  if (!decoded.request) {
    write_answer(decoded.id, Error{decoded.request.error()});
    return;
  }
  HostRequest& request = decoded.request.value();
  // These finish before the next line is read, so dialog answers queued by one line are in place
  // for requests on later lines.
  if (auto own = answer_own(request.name, request.args, app, start_script)) {
    write_answer(decoded.id, *own);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // Counted before routing, because the callback may run before route() returns; counting
    // afterwards could take the number below zero.
    ++pending_;
  }
  router.route(std::move(request), [this, id = std::move(decoded.id)](Result<Json> answer) {
    // Written before the lock is taken, since write_line() locks the same non-recursive mutex, and
    // before the count drops, so run() cannot return with this answer unwritten.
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
  // An empty optional means the name is not handled here and the request goes to the router; an
  // error inside the optional is itself an answer.
  return std::nullopt;
}

void TesthostShell::write_answer(const nlohmann::json& id, const Result<Json>& answer) {
  write_line(encode_answer(id, answer));
}

void TesthostShell::write_line(const std::string& text) {
  std::lock_guard lock(mutex_);
  // The flush hands each line to the reader at once, and the lock keeps lines from mixing.
  out_ << text << '\n' << std::flush;
}

}  // namespace kelvo
