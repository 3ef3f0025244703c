// TestHost: a running kelvo-testhost child with pipes on its standard input, output and error,
// started with the test's environment (so in the test's temporary home). One test thread drives it.
// The destructor closes its input and reaps it. The process calls are in testhost_process_posix.cc
// and testhost_process_windows.cc.
#pragma once

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::testing {

// The child process and its three pipes.
class ChildProcess {
 public:
  static std::unique_ptr<ChildProcess> start(const std::string& program);
  virtual ~ChildProcess() = default;

  // False once the child takes no more input.
  virtual bool write(std::string_view bytes) = 0;
  // What the child has written, waiting at most `timeout` for it; empty at the end of its output
  // or when the time is up.
  virtual std::string read(std::chrono::milliseconds timeout) = 0;
  virtual void close_input() = 0;
  // Waits for the child to end: its exit status (or -1 when it did not exit normally).
  virtual int wait() = 0;
  // Everything written to standard error, once the child has ended.
  virtual std::string error_output() = 0;
};

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  void send(const nlohmann::json& request);
  // One line as it is, for lines that are not JSON at all.
  void send_line(const std::string& text);
  // The next answer line; nothing when the output ends or `timeout` passes first.
  std::optional<nlohmann::json> read(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Sends the request and reads answers until the one with the same id.
  nlohmann::json call(const nlohmann::json& request);
  void close_input();
  // Closes the input and waits: the exit status (or -1 when not exited normally).
  int wait();
  // Everything written to standard error, once the process has ended.
  std::string error_output();

 private:
  std::unique_ptr<ChildProcess> process_;
  std::string buffer_;
  std::optional<int> status_;
};

}  // namespace kelvo::testing
