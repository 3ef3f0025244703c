#include "support/testhost_process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

extern char** environ;

namespace kelvo::testing {

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    read = fds[0];
    write = fds[1];
  }
};

}  // namespace

TestHost::TestHost() {
  std::signal(SIGPIPE, SIG_IGN);
  Pipe input, output, error;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.read, 0);
  posix_spawn_file_actions_adddup2(&actions, output.write, 1);
  posix_spawn_file_actions_adddup2(&actions, error.write, 2);
  char path[] = KELVO_TESTHOST_PATH;
  char* argv[] = {path, nullptr};
  const int spawned = posix_spawn(&pid_, path, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input.read);
  ::close(output.write);
  ::close(error.write);
  in_ = FileDescriptor(input.write);
  out_ = FileDescriptor(output.read);
  err_ = FileDescriptor(error.read);
  if (spawned != 0) throw std::runtime_error("cannot start " + std::string(path));
}

TestHost::~TestHost() {
  if (!status_) wait();
}

void TestHost::send(const nlohmann::json& request) { send_line(request.dump()); }

void TestHost::send_line(const std::string& text) {
  const std::string line = text + "\n";
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t n = ::write(in_.get(), rest.data(), rest.size());
    if (n <= 0) throw std::runtime_error("the test host does not take input");
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::optional<nlohmann::json> TestHost::read(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (const auto end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return nlohmann::json::parse(line);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{out_.get(), POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t n = ::read(out_.get(), chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

nlohmann::json TestHost::call(const nlohmann::json& request) {
  send(request);
  while (auto answer = read()) {
    if (answer->contains("id") && (*answer)["id"] == request["id"]) return *answer;
  }
  throw std::runtime_error("no answer to " + request.dump());
}

void TestHost::close_input() { in_ = FileDescriptor(-1); }

int TestHost::wait() {
  if (status_) return *status_;
  close_input();
  int raw = 0;
  while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return *status_;
}

std::string TestHost::error_output() {
  wait();
  std::string text;
  char chunk[4096];
  ssize_t n = 0;
  while ((n = ::read(err_.get(), chunk, sizeof chunk)) > 0)
    text.append(chunk, static_cast<std::size_t>(n));
  return text;
}

}  // namespace kelvo::testing
