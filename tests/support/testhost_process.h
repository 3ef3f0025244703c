// TestHost: a running kelvo-testhost child with pipes on its standard input, output and error,
// started with the test's environment (so in the test's temporary home). One test thread drives it.
// The destructor closes its input and reaps it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/file_descriptor_posix.h"

namespace kelvo::testing {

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
  pid_t pid_ = -1;
  FileDescriptor in_{-1};
  FileDescriptor out_{-1};
  FileDescriptor err_{-1};
  std::string buffer_;
  std::optional<int> status_;
};

}  // namespace kelvo::testing
