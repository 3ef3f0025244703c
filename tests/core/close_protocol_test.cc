// The close protocol as a sequence of what happens (a press of the close button, the page's
// answer, the end of the patience) and what the shell is told to do after each.
#include "core/webview/close_protocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/param_name.h"

namespace kelvo {
namespace {

using Step = CloseProtocol::Step;

// What can happen to the protocol from outside. A failed answer is kept apart from a no, because
// it closes the window while a no keeps it open.
enum class Event { close, answer_yes, answer_no, answer_failed, patience_over };

// steps[i] is what the shell must be told right after events[i], so both lists have the same
// length.
struct CloseCase {
  const char* name;
  std::vector<Event> events;
  std::vector<Step> steps;
};

// Turns an event into the matching call on the protocol and passes back the step it returns.
Step happen(CloseProtocol& protocol, Event event) {
  switch (event) {
    case Event::close:
      return protocol.close_requested();
    case Event::answer_yes:
      return protocol.page_answered(true);
    case Event::answer_no:
      return protocol.page_answered(false);
    case Event::answer_failed:
      // An empty optional means that the question got no usable answer.
      return protocol.page_answered(std::nullopt);
    case Event::patience_over:
      return protocol.patience_over();
  }
  // Reached only if event holds none of the enumerators; each case above returns.
  return Step::nothing;
}

class CloseProtocolTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseProtocolTest, TellsTheShellWhatToDo) {
  // One protocol lives through the whole case, since each step depends on the events before it.
  CloseProtocol protocol;
  std::vector<Step> steps;
  for (const Event event : GetParam().events) steps.push_back(happen(protocol, event));
  // Comparing the whole lists also checks the events that must change nothing.
  EXPECT_EQ(steps, GetParam().steps);
}

// Answers and the end of the patience count only while a question is open: unasked, they give
// nothing. A no ends the question, so the patience running out afterwards closes nothing, and the
// next close asks afresh. Closing is final: in "a_late_no_reopens_nothing" the steps are ask_page,
// then close when the patience ends, then nothing for both the late no and the further press.
INSTANTIATE_TEST_SUITE_P(
    , CloseProtocolTest,
    ::testing::Values(
        CloseCase{"a_close_asks_the_page", {Event::close}, {Step::ask_page}},
        CloseCase{
            "its_yes_closes", {Event::close, Event::answer_yes}, {Step::ask_page, Step::close}},
        CloseCase{"a_failed_question_closes",
                  {Event::close, Event::answer_failed},
                  {Step::ask_page, Step::close}},
        CloseCase{"a_no_keeps_the_window_open",
                  {Event::close, Event::answer_no},
                  {Step::ask_page, Step::keep_open}},
        CloseCase{"the_next_close_after_a_no_asks_again",
                  {Event::close, Event::answer_no, Event::close, Event::answer_yes},
                  {Step::ask_page, Step::keep_open, Step::ask_page, Step::close}},
        CloseCase{"a_second_press_while_asking_changes_nothing",
                  {Event::close, Event::close, Event::answer_yes},
                  {Step::ask_page, Step::nothing, Step::close}},
        CloseCase{"no_answer_within_the_patience_closes",
                  {Event::close, Event::patience_over},
                  {Step::ask_page, Step::close}},
        CloseCase{"a_late_no_reopens_nothing",
                  {Event::close, Event::patience_over, Event::answer_no, Event::close},
                  {Step::ask_page, Step::close, Step::nothing, Step::nothing}},
        CloseCase{"the_patience_after_a_no_closes_nothing",
                  {Event::close, Event::answer_no, Event::patience_over},
                  {Step::ask_page, Step::keep_open, Step::nothing}},
        CloseCase{"nothing_unasked_closes",
                  {Event::answer_yes, Event::answer_failed, Event::patience_over},
                  {Step::nothing, Step::nothing, Step::nothing}}),
    testing::ByName());

}  // namespace
}  // namespace kelvo
