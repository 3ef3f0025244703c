/*
 * Forks a child and steers it with two pipes: one brings its report back, the other keeps it
 * waiting. The constructor returns once the report has ended, so what the child holds is in place
 * before the test goes on.
 */
#include "support/held_child_posix.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvo::testing {

HeldChild::HeldChild(const std::function<void(const Hold& hold)>& work) {
  int ready[2], release[2];
  EXPECT_EQ(::pipe(ready), 0);
  EXPECT_EQ(::pipe(release), 0);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    work([&](const std::string& report) {
      (void)!::write(ready[1], report.data(), report.size());
      ::close(ready[1]);
      // No byte is ever sent: the read returns when the parent closes its end, by the destructor
      // or by dying.
      char byte = 0;
      (void)!::read(release[0], &byte, 1);
      ::_exit(0);
    });
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  release_ = release[1];
  char buffer[4096];
  // Reads to the end of the pipe, which comes only because the parent closed its own copy of the
  // write end above.
  for (ssize_t n; (n = ::read(ready[0], buffer, sizeof buffer)) > 0;) report_.append(buffer, n);
  ::close(ready[0]);
}

// Release first, then wait: the other way round, both processes would wait for each other.
HeldChild::~HeldChild() {
  ::close(release_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

void HeldChild::kill() {
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // Already reaped, so the destructor must not wait for this number again.
  pid_ = -1;
}

}  // namespace kelvo::testing
