// The Windows shell's parts around the web view: the environment's options as the runtime reads
// them (the app's scheme, Polish), the profile folder readied before the engine starts, the main
// thread's queue and timers on a real message loop and inside a box's modal loop, and the window
// that opens hidden and is revealed by its page's report, by the patience or by a later start.
#include <gtest/gtest.h>
#include <objbase.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/base/path_text.h"
#include "core/system/file_handle_windows.h"
#include "platform/windows/com_object.h"
#include "platform/windows/com_text.h"
#include "platform/windows/environment_options.h"
#include "platform/windows/main_thread.h"
#include "platform/windows/main_window.h"
#include "platform/windows/profile_folder.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/window_reveal.h"
#include "windows/scratch_folder.h"

namespace kelvo::win32 {
namespace {

namespace fs = std::filesystem;
using Microsoft::WRL::ComPtr;

TEST(EnvironmentOptionsTest, RegisterTheAppsSchemeAsSecureWithAHostAndSpeakPolish) {
  const ComPtr<ICoreWebView2EnvironmentOptions> options = environment_options();
  LPWSTR text = nullptr;
  ASSERT_EQ(options->get_Language(&text), S_OK);
  EXPECT_EQ(take_com_text(text), "pl-PL");
  EXPECT_EQ(options->put_Language(L"en-US"), E_ACCESSDENIED);

  ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
  ASSERT_EQ(query_interface<IID_ICoreWebView2EnvironmentOptions4>(options.Get(), schemes), S_OK);
  UINT32 count = 0;
  ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
  ASSERT_EQ(schemes->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
  ASSERT_EQ(count, 1u);
  ComPtr<ICoreWebView2CustomSchemeRegistration> scheme;
  scheme.Attach(registrations[0]);
  ::CoTaskMemFree(registrations);

  ASSERT_EQ(scheme->get_SchemeName(&text), S_OK);
  EXPECT_EQ(take_com_text(text), "kelvo");
  BOOL flag = FALSE;
  ASSERT_EQ(scheme->get_TreatAsSecure(&flag), S_OK);
  EXPECT_EQ(flag, TRUE);
  ASSERT_EQ(scheme->get_HasAuthorityComponent(&flag), S_OK);
  EXPECT_EQ(flag, TRUE);
  UINT32 origins_count = 0;
  LPWSTR* origins = nullptr;
  ASSERT_EQ(scheme->GetAllowedOrigins(&origins_count, &origins), S_OK);
  ASSERT_EQ(origins_count, 1u);
  EXPECT_EQ(take_com_text(origins[0]), "kelvo://main");
  ::CoTaskMemFree(origins);
}

TEST(ProfileFolderTest, IsMadeWhenMissingAndLeftWithoutTheCheck) {
  const testing::ScratchFolder scratch;
  const fs::path folder = scratch.path() / path_from_utf8("Użytkownik") / "com.kelvo.notes";
  const Result<void> ready = prepare_profile_folder(folder);
  ASSERT_TRUE(ready) << ready.error();
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(ProfileFolderTest, AFolderThatCannotBeMadeStopsTheStartWithItsPath) {
  const testing::ScratchFolder scratch;
  const fs::path file = scratch.path() / "com.kelvo.notes";
  std::ofstream(file) << "not a folder";
  const Result<void> ready = prepare_profile_folder(file / "profile");
  ASSERT_FALSE(ready);
  EXPECT_TRUE(ready.error().starts_with("cannot use the web view's profile folder " +
                                        utf8_from_path(file / "profile") + ": "))
      << ready.error();
  EXPECT_TRUE(fs::is_regular_file(file));
}

// Turns the message loop until `done` says so (a fault shows as the test's timeout).
template <class Done>
void pump_until(Done done) {
  MSG message;
  while (!done() && ::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
}

// Runs what is already queued, and no more.
void pump_queued() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}

TEST(Win32MainThreadTest, WorkPostedByWorkersRunsOnTheMainThreadInTheOrderPosted) {
  auto created = Win32MainThread::create();
  ASSERT_TRUE(created) << created.error();
  const auto main_thread = created.value();
  const std::thread::id main_id = std::this_thread::get_id();
  std::vector<int> ran;
  bool all_on_main = true;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      main_thread->post([&, i] {
        all_on_main = all_on_main && std::this_thread::get_id() == main_id;
        ran.push_back(i);
      });
    }
  });
  worker.join();
  EXPECT_TRUE(ran.empty());  // nothing runs before the loop turns
  pump_until([&] { return ran.size() == 3; });
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(all_on_main);
}

// The message box this thread has open, if any.
HWND open_box() {
  HWND box = nullptr;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM found) {
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, 16);
        if (std::wstring(name) != L"#32770") return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&box));
  return box;
}

TEST(Win32MainThreadTest, WorkPostedByAWorkerRunsInsideAModalLoop) {
  auto created = Win32MainThread::create();
  ASSERT_TRUE(created) << created.error();
  const auto main_thread = created.value();
  bool ran_inside_the_box = false;
  std::thread worker([&] {
    main_thread->post([&] {
      // A box's own loop drops the messages posted to the thread rather than to a window.
      const HWND box = open_box();
      ran_inside_the_box = box != nullptr;
      if (box != nullptr) {
        ::EndDialog(box, IDOK);
      } else {
        ::PostQuitMessage(0);  // ends the box's loop should it have come after it
      }
    });
  });
  worker.join();
  ::MessageBoxW(nullptr, L"Kelvo", L"Kelvo", MB_OK);
  pump_queued();  // a WM_QUIT handed on by the box
  EXPECT_TRUE(ran_inside_the_box);
}

TEST(Win32MainThreadTest, AStoppedTimerNeverFiresAndARunningOneFiresOnce) {
  auto created = Win32MainThread::create();
  ASSERT_TRUE(created) << created.error();
  const auto main_thread = created.value();
  const auto stopped = main_thread->timer();
  const auto running = main_thread->timer();
  int stopped_fired = 0;
  int running_fired = 0;
  stopped->start(std::chrono::milliseconds(1), [&] { ++stopped_fired; });
  stopped->stop();
  // Due after the stopped one would have been, so that one would have come first.
  running->start(std::chrono::milliseconds(30), [&] { ++running_fired; });
  pump_until([&] { return running_fired > 0; });
  bool posted_ran = false;
  main_thread->post([&] { posted_ran = true; });
  pump_until([&] { return posted_ran; });
  EXPECT_EQ(running_fired, 1);
  EXPECT_EQ(stopped_fired, 0);
}

TEST(Win32MainThreadTest, WorkPostedBeforeOrAfterTheShutDownNeverRuns) {
  auto created = Win32MainThread::create();
  ASSERT_TRUE(created) << created.error();
  const auto main_thread = created.value();
  bool ran = false;
  main_thread->post([&] { ran = true; });
  main_thread->shut_down();
  std::thread([&] { main_thread->post([&] { ran = true; }); }).join();
  pump_queued();
  EXPECT_FALSE(ran);
}

// A window of the program's kind, hidden as it opens, and the main thread that reveals it.
class MainWindowRevealTest : public ::testing::Test {
 protected:
  static constexpr wchar_t kClass[] = L"com.kelvo.notes.reveal-test";
  static constexpr wchar_t kTitle[] = L"Kelvo reveal test";

  void SetUp() override {
    auto opened =
        MainWindow::open(kClass, {"main", "Kelvo reveal test", "index.html", 680, 560, 520, 420});
    ASSERT_TRUE(opened) << opened.error();
    window_ = std::move(opened.value());
    auto created = Win32MainThread::create();
    ASSERT_TRUE(created) << created.error();
    main_thread_ = created.value();
  }
  void TearDown() override {
    window_.reset();
    pump_queued();  // the WM_QUIT its going posts, which would end the next test's loop
  }
  bool shown() const { return ::IsWindowVisible(window_->handle()) != FALSE; }
  std::function<void()> show() {
    return [this] {
      ++shows_;
      window_->reveal();
    };
  }

  std::unique_ptr<MainWindow> window_;
  std::shared_ptr<Win32MainThread> main_thread_;
  int shows_ = 0;
};

TEST_F(MainWindowRevealTest, TheWindowOpensHiddenAndThePatienceShowsItInFront) {
  EXPECT_FALSE(shown());
  const WindowReveal reveal(main_thread_->timer(), show(), std::chrono::milliseconds(1));
  EXPECT_FALSE(shown());  // until the loop turns
  pump_until([&] { return shown(); });
  EXPECT_EQ(shows_, 1);
  EXPECT_EQ(::GetForegroundWindow(), window_->handle());
}

TEST_F(MainWindowRevealTest, ThePaintedReportShowsTheWindowAtOnceAndNothingShowsItAgain) {
  WindowReveal reveal(main_thread_->timer(), show(), std::chrono::milliseconds(1));
  reveal.painted();
  EXPECT_TRUE(shown());
  EXPECT_EQ(::GetForegroundWindow(), window_->handle());
  // Hidden again, it stays so: neither the patience nor a reloaded page's report shows it.
  ::ShowWindow(window_->handle(), SW_HIDE);
  reveal.painted();
  const auto later = main_thread_->timer();
  bool later_fired = false;
  later->start(std::chrono::milliseconds(30), [&] { later_fired = true; });
  pump_until([&] { return later_fired; });
  EXPECT_FALSE(shown());
  EXPECT_EQ(shows_, 1);
}

TEST_F(MainWindowRevealTest, ALaterStartShowsAFirstWindowStillWaitingForItsPage) {
  const std::wstring identifier =
      L"com.kelvo.notes.reveal-test-" + std::to_wstring(::GetCurrentProcessId());
  SingleInstance first;
  const Result<bool> first_claim = first.claim(identifier, kClass, kTitle);
  ASSERT_TRUE(first_claim) << first_claim.error();
  ASSERT_TRUE(first_claim.value());
  EXPECT_FALSE(shown());

  SingleInstance later;
  const Result<bool> later_claim = later.claim(identifier, kClass, kTitle);
  ASSERT_TRUE(later_claim) << later_claim.error();
  EXPECT_FALSE(later_claim.value());
  EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace kelvo::win32
