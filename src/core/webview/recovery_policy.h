// RecoveryPolicy: what a shell does when the page's web process ends. An end the program asked for
// is left alone. An end unasked (a crash, or the engine's memory limit) reloads the page, so the
// window is never left blank; the reloaded page's first storage request opens the database afresh,
// which rolls back whatever transaction the lost page left open. A page that ends again within the
// cool-down after being brought back is left as it is, since reloading it would only spin. Every
// end is noted on standard error, in the words the decision carries.
// The shell tells it each end with the time; not thread-safe (the shell's UI thread only).
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace kelvo {

inline constexpr std::chrono::seconds kRecoveryCoolDown{10};

enum class PageEnd { asked_by_program, crashed, memory_limit };

struct RecoveryDecision {
  bool reload;
  std::string note;  // one line for standard error, without its line break
};

class RecoveryPolicy {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RecoveryPolicy(std::chrono::milliseconds cool_down = kRecoveryCoolDown)
      : cool_down_(cool_down) {}

  RecoveryDecision page_ended(PageEnd end, Clock::time_point now);

 private:
  std::chrono::milliseconds cool_down_;
  std::optional<Clock::time_point> last_reload_;
};

}  // namespace kelvo
