// WebView2Loader against the SDK's real WebView2Loader.dll: loaded from a folder (a Polish name
// too), or refused with an error that names the file and the system's reason; and, on a machine
// without the WebView2 runtime (Wine has none), an environment that fails at once with "file not
// found", never calls back and keeps no reference to its handler.
#include "platform/windows/webview2_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/base/path_text.h"
#include "core/system/file_handle_windows.h"
#include "support/param_name.h"
#include "support/test_environment.h"
#include "windows/scratch_folder.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;

using testing::ScratchFolder;

fs::path sdk_loader_folder() { return path_from_utf8(KELVO_WEBVIEW2_SDK_LOADER_FOLDER); }

fs::path loader_file(const fs::path& folder) { return fs::absolute(folder / "WebView2Loader.dll"); }

struct LoadCase {
  std::string name;
  std::function<fs::path(const fs::path& scratch)> folder;
  // The error for the folder's loader file; none when it loads.
  std::function<std::optional<std::string>(const fs::path& file)> error;
  friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

const LoadCase kLoadCases[] = {
    {"TheSdkLoader", [](const fs::path&) { return sdk_loader_folder(); },
     [](const fs::path&) { return std::nullopt; }},
    {"ACopyInAFolderWithPolishLetters",
     [](const fs::path& scratch) {
       const fs::path folder = scratch / path_from_utf8("Zażółć gęślą jaźń");
       fs::create_directory(folder);
       fs::copy_file(sdk_loader_folder() / "WebView2Loader.dll", folder / "WebView2Loader.dll");
       return folder;
     },
     [](const fs::path&) { return std::nullopt; }},
    {"AFolderWithoutTheLoader", [](const fs::path& scratch) { return scratch; },
     [](const fs::path& file) -> std::optional<std::string> {
       return "cannot load " + utf8_from_path(file) + ": " +
              windows_error_text(ERROR_MOD_NOT_FOUND);
     }},
    {"ADllByItsNameWithoutTheEntryPoint",
     [](const fs::path&) { return path_from_utf8(KELVO_WRONG_LOADER_FOLDER); },
     [](const fs::path& file) -> std::optional<std::string> {
       return utf8_from_path(file) + " has no CreateCoreWebView2EnvironmentWithOptions: " +
              windows_error_text(ERROR_PROC_NOT_FOUND);
     }},
};

class WebView2LoaderLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(WebView2LoaderLoadTest, LoadsOrSaysWhyNot) {
  const ScratchFolder scratch;
  const fs::path folder = GetParam().folder(scratch.path());
  const auto expected_error = GetParam().error(loader_file(folder));

  const Result<WebView2Loader> loaded = WebView2Loader::load(folder);

  if (expected_error) {
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), *expected_error);
  } else {
    EXPECT_TRUE(loaded.ok()) << loaded.error();
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, WebView2LoaderLoadTest, ::testing::ValuesIn(kLoadCases),
                         testing::ByName());

// Records what the loader does with the handler it is given.
class CompletionRecorder final : public ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id == IID_IUnknown ||
        id == IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler) {
      *out = this;
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT, ICoreWebView2Environment*) override {
    ++calls;
    return S_OK;
  }

  ULONG references = 1;  // the test's own
  int calls = 0;
};

class ComApartment {
 public:
  ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

bool under_wine() {
  return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(WebView2LoaderTest, WithoutARuntimeTheEnvironmentFailsAtOnceWithFileNotFound) {
  if (!under_wine()) GTEST_SKIP() << "needs a machine without the WebView2 runtime, such as Wine";
  const ComApartment com;
  ASSERT_TRUE(SUCCEEDED(com.result()));
  const Result<WebView2Loader> loader = WebView2Loader::load(sdk_loader_folder());
  ASSERT_TRUE(loader.ok()) << loader.error();
  const ScratchFolder scratch;
  CompletionRecorder done;

  const HRESULT result =
      loader.value().create_environment(scratch.path() / "profile", nullptr, &done);

  EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
      << "HRESULT 0x" << std::hex << static_cast<unsigned long>(result);
  // Anything the loader posted for later has run by now.
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  EXPECT_EQ(done.calls, 0);
  EXPECT_EQ(done.references, 1u);
  EXPECT_FALSE(fs::exists(scratch.path() / "profile"));
}

}  // namespace
}  // namespace kelvo
