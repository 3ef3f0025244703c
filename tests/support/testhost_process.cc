/*
 * Talks to one child process in lines: requests go out with a newline added, and answers are cut
 * from its output at each newline. Bytes past that newline stay in buffer_ for the next read, so
 * answers that the pipe splits or joins still come out singly. The exit status is kept in status_,
 * so the child is reaped once however often wait() is called.
 */
#include "support/testhost_process.h"

#include <stdexcept>

namespace kelvo::testing {

TestHost::TestHost() : process_(ChildProcess::start(KELVO_TESTHOST_PATH)) {}

TestHost::~TestHost() {
  if (!status_) wait();
}

void TestHost::send(const nlohmann::json& request) { send_line(request.dump()); }

void TestHost::send_line(const std::string& text) {
  if (!process_->write(text + "\n")) throw std::runtime_error("the test host does not take input");
}

std::optional<nlohmann::json> TestHost::read(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const auto end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return nlohmann::json::parse(line);
    }
    // The deadline is fixed on entry, so a run of small chunks cannot stretch the wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    const std::string chunk = process_->read(left);
    if (chunk.empty()) return std::nullopt;
    buffer_ += chunk;
  }
}

nlohmann::json TestHost::call(const nlohmann::json& request) {
  send(request);
  while (auto answer = read()) {
    // Answers with other ids are dropped here and cannot be read later.
    if (answer->contains("id") && (*answer)["id"] == request["id"]) return *answer;
  }
  throw std::runtime_error("no answer to " + request.dump());
}

void TestHost::close_input() { process_->close_input(); }

int TestHost::wait() {
  if (!status_) status_ = process_->wait();
  return *status_;
}

std::string TestHost::error_output() {
  wait();
  return process_->error_output();
}

}  // namespace kelvo::testing
