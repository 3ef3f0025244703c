// ChildProcess on POSIX systems: posix_spawn with three pipes, poll and waitpid.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "core/system/file_descriptor_posix.h"
#include "support/testhost_process.h"

// POSIX has programs declare this themselves. It is passed to the child, which thereby gets the
// variables TempHome has set.
extern char** environ;

namespace kelvo::testing {

namespace {

// Close-on-exec keeps these descriptors out of the child, which gets only the copies dup2 makes,
// as those lose the flag. A child that kept the write end of its own input would never see that
// input end. The struct closes nothing itself; PosixChild closes or takes over each end.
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

class PosixChild : public ChildProcess {
 public:
  explicit PosixChild(const std::string& program) {
    // Writing to a child that has ended would otherwise kill the test process; now write() sees an
    // error and returns false. This holds for the whole process, and the child inherits it.
    std::signal(SIGPIPE, SIG_IGN);
    Pipe input, output, error;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read, 0);
    posix_spawn_file_actions_adddup2(&actions, output.write, 1);
    posix_spawn_file_actions_adddup2(&actions, error.write, 2);
    // argv needs writable characters, so the name is copied.
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    const int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input.read);
    ::close(output.write);
    ::close(error.write);
    // The child's ends are closed above, since a write end left open here would keep its output
    // from ever ending. The remaining ends get owners before the check below, so they are released
    // when it throws.
    in_ = FileDescriptor(input.write);
    out_ = FileDescriptor(output.read);
    err_ = FileDescriptor(error.read);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
  }

  // A pipe may take only part of the bytes, so the rest is offered again until none is left.
  bool write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(in_.get(), bytes.data(), bytes.size());
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Returns at most 4096 bytes, which may stop in the middle of a line, so the caller has to join
  // the pieces. poll also wakes when the child closes its output, so the end does not cost the
  // full timeout.
  std::string read(std::chrono::milliseconds timeout) override {
    pollfd ready{out_.get(), POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return {};
    char chunk[4096];
    const ssize_t n = ::read(out_.get(), chunk, sizeof chunk);
    return n > 0 ? std::string(chunk, static_cast<std::size_t>(n)) : std::string();
  }

  void close_input() override { in_ = FileDescriptor(-1); }

  // Closes the input first, because a child that reads until its input ends would otherwise never
  // finish. Call it once per child; afterwards there is nothing left to reap.
  int wait() override {
    close_input();
    int raw = 0;
    // A signal can interrupt the wait without the child having ended, so it starts again.
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    // exit(3) gives 3; an end by a signal gives -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // Reads until the write end is closed, so it would block while the child still runs. The text is
  // consumed: a second call finds nothing.
  std::string error_output() override {
    std::string text;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(err_.get(), chunk, sizeof chunk)) > 0) {
      text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  pid_t pid_ = -1;
  FileDescriptor in_{-1};
  FileDescriptor out_{-1};
  FileDescriptor err_{-1};
};

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::string& program) {
  return std::make_unique<PosixChild>(program);
}

}  // namespace kelvo::testing
