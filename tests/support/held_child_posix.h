// HeldChild: another process, made by fork(), that does one thing (stages a file, locks a
// database), tells this process what it got, and then holds on to it until released or killed,
// as another program in the middle of its work would. POSIX only; one owner, one thread.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace kelvo::testing {

class HeldChild {
 public:
  // Called by the work in the child, with what it got (report() here): the child then waits until
  // this object releases it (its destructor) and ends without any clean-up, with whatever the work
  // holds still held, as a kill would leave things. Work that never calls it reports nothing.
  using Hold = std::function<void(const std::string& report)>;

  // Runs `work` in the child.
  explicit HeldChild(const std::function<void(const Hold& hold)>& work);
  HeldChild(const HeldChild&) = delete;
  HeldChild& operator=(const HeldChild&) = delete;
  ~HeldChild();

  const std::string& report() const { return report_; }
  // Ends the child with SIGKILL and waits for it.
  void kill();

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  std::string report_;
};

}  // namespace kelvo::testing
