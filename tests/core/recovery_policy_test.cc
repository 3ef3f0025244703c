// What a shell does after each end of the page's web process: reload, or leave the page, and the
// line it notes on standard error. Times are given, so the cool-down is tested without waiting.
#include "core/webview/recovery_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/param_name.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;

// Feeds sequences of process ends to a RecoveryPolicy with a cool-down of ten seconds and compares
// its decisions and notes with the expected ones. The policy remembers its last reload between
// calls, so the ends of one case must go to the same object in order of time. Each test makes a
// fresh policy, so no cool-down carries over.
struct End {
  PageEnd end;
  std::chrono::milliseconds at;  // after the first end
};

struct RecoveryCase {
  const char* name;
  std::vector<End> ends;
  std::vector<bool> reloads;
};

class RecoveryPolicyTest : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoveryPolicyTest, ReloadsAnUnaskedEndButNotOverAndOver) {
  RecoveryPolicy policy(10s);
  // The clock is read once, and each end is an offset from that moment, so the gaps are exact.
  const auto start = RecoveryPolicy::Clock::now();
  std::vector<bool> reloads;
  for (const End& end : GetParam().ends) {
    reloads.push_back(policy.page_ended(end.end, start + end.at).reload);
  }
  EXPECT_EQ(reloads, GetParam().reloads);
}

// The limit is inclusive: an end 9999 ms after a reload is left alone, one at 10 s reloads. The
// cool-down runs from the last reload, not the last end. With ends at 0, 5 and 11 s, the third is
// 11 s after the reload and reloads, though only 6 s after the second end.
INSTANTIATE_TEST_SUITE_P(
    , RecoveryPolicyTest,
    ::testing::Values(
        RecoveryCase{"a_crash_reloads", {{PageEnd::crashed, 0s}}, {true}},
        RecoveryCase{"the_memory_limit_reloads", {{PageEnd::memory_limit, 0s}}, {true}},
        RecoveryCase{
            "an_end_the_program_asked_for_stays", {{PageEnd::asked_by_program, 0s}}, {false}},
        RecoveryCase{"an_end_soon_after_a_reload_is_left_alone",
                     {{PageEnd::crashed, 0s}, {PageEnd::memory_limit, 9999ms}},
                     {true, false}},
        RecoveryCase{"an_end_after_the_cool_down_reloads_again",
                     {{PageEnd::crashed, 0s}, {PageEnd::crashed, 10s}, {PageEnd::crashed, 15s}},
                     {true, true, false}},
        RecoveryCase{"a_page_left_alone_does_not_start_the_cool_down_anew",
                     {{PageEnd::crashed, 0s}, {PageEnd::crashed, 5s}, {PageEnd::crashed, 11s}},
                     {true, false, true}},
        RecoveryCase{"an_asked_end_does_not_start_the_cool_down",
                     {{PageEnd::asked_by_program, 0s}, {PageEnd::crashed, 1s}},
                     {false, true}}),
    testing::ByName());

TEST(RecoveryPolicyNotes, SayWhatEndedAndWhatIsDone) {
  RecoveryPolicy policy(10s);
  const auto now = RecoveryPolicy::Clock::now();
  EXPECT_EQ(policy.page_ended(PageEnd::asked_by_program, now).note,
            "Kelvo: the page's web process was ended by the program");
  // This crash has the same time as the end before it and still reloads, because an end that was
  // asked for starts no cool-down.
  EXPECT_EQ(policy.page_ended(PageEnd::crashed, now).note,
            "Kelvo: the page's web process ended (it crashed); reloading the page");
  EXPECT_EQ(policy.page_ended(PageEnd::memory_limit, now + 1s).note,
            "Kelvo: the page's web process ended again soon after a reload (it used too much "
            "memory); the page is left as it is");
}

}  // namespace
}  // namespace kelvo
