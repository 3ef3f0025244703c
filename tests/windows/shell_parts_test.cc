// The Windows shell's parts around the web view: the environment's options as the runtime reads
// them (the app's scheme, Polish), and the profile folder readied before the engine starts.
#include <gtest/gtest.h>
#include <objbase.h>

#include <fstream>
#include <string>

#include "core/base/path_text.h"
#include "core/system/file_handle_windows.h"
#include "platform/windows/com_object.h"
#include "platform/windows/com_text.h"
#include "platform/windows/environment_options.h"
#include "platform/windows/profile_folder.h"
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

}  // namespace
}  // namespace kelvo::win32
