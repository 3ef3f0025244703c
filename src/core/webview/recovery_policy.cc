/*
 * Decides whether an ended page is loaded again, from the reason for its end and the time since
 * the last reload granted.
 */
#include "core/webview/recovery_policy.h"

namespace kelvo {

RecoveryDecision RecoveryPolicy::page_ended(PageEnd end, Clock::time_point now) {
  if (end == PageEnd::asked_by_program) {
    return {false, "Kelvo: the page's web process was ended by the program"};
  }
  const std::string why = end == PageEnd::crashed ? "it crashed" : "it used too much memory";
  // Refused ends leave last_reload_ alone: with 10 s and a reload at 0 s, an end at 9 s is refused
  // and one at 10 s reloads.
  if (last_reload_ && now - *last_reload_ < cool_down_) {
    return {false, "Kelvo: the page's web process ended again soon after a reload (" + why +
                       "); the page is left as it is"};
  }
  last_reload_ = now;
  return {true, "Kelvo: the page's web process ended (" + why + "); reloading the page"};
}

}  // namespace kelvo
