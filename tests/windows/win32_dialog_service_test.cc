// Win32DialogService's waits, without a dialog on the screen (dialogs_test.py shows them): a call
// before the window or on the main thread is refused rather than left waiting, and closing answers
// a worker that waits for its dialog, and every later call, as cancelled, the dialog never shown.
#include "platform/windows/win32_dialog_service.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>

namespace kelvo::win32 {
namespace {

// The main thread's queue, as the shell hands it to the service.
std::shared_ptr<Win32MainThread> main_thread() {
  auto created = Win32MainThread::create();
  EXPECT_TRUE(created) << created.error();
  return created ? created.value() : nullptr;
}

// What one call answers on a worker, as the router's workers make it.
template <class Call>
auto on_worker(Call call) {
  return std::async(std::launch::async, call).get();
}

TEST(Win32DialogService, RefusesACallBeforeTheWindowAndOnTheMainThread) {
  Win32DialogService dialogs;
  const auto early = on_worker([&] { return dialogs.confirm("Usunąć?"); });
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error(), "dialogs cannot be shown before the window is open");

  const auto thread = main_thread();
  ASSERT_TRUE(thread);
  dialogs.attach(nullptr, "Kelvo NOTES", thread);
  const auto on_main = dialogs.open(OpenDialogOptions{});
  ASSERT_FALSE(on_main);
  EXPECT_EQ(on_main.error(), "dialogs cannot be shown from the main thread");
  dialogs.shut_down();
}

TEST(Win32DialogService, ClosingAnswersTheWaitingCallAndEveryLaterOneAsCancelled) {
  Win32DialogService dialogs;
  const auto thread = main_thread();
  ASSERT_TRUE(thread);
  dialogs.attach(nullptr, "Kelvo NOTES", thread);
  auto waiting = std::async(std::launch::async, [&] { return dialogs.confirm("Usunąć?"); });
  // The worker has handed its dialog over once the main thread has a message waiting.
  while ((HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) == 0) ::Sleep(1);
  dialogs.shut_down();
  const auto answer = waiting.get();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer.value());
  // The dialog is dropped though the main thread still runs what was posted to it: were it shown
  // now, its box would wait here for a user.
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);

  const auto opened = on_worker([&] { return dialogs.open(OpenDialogOptions{}); });
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened.value().is_null());
  const auto saved = on_worker([&] { return dialogs.save(SaveDialogOptions{}); });
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved.value().is_null());
  EXPECT_TRUE(on_worker([&] {
    return dialogs.message(MessageOptions{"Gotowe.", "Kelvo NOTES", std::nullopt});
  }));
  const auto confirmed = on_worker([&] { return dialogs.confirm("Usunąć?"); });
  ASSERT_TRUE(confirmed);
  EXPECT_FALSE(confirmed.value());
}

}  // namespace
}  // namespace kelvo::win32
