// TempHome: a fresh temporary folder that stands in for the user's home while a test runs. HOME,
// XDG_DATA_HOME and XDG_CACHE_HOME point into it and are restored afterwards, so nothing a test
// does reaches the real home folder. Single-threaded test code only (it changes the environment).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/app/app_descriptor.h"
#include "core/base/result.h"

namespace kelvo::testing {

class TempHome {
 public:
  TempHome();
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // $XDG_DATA_HOME/com.kelvo.notes, where "kelvo.db" lives (not created).
  std::filesystem::path app_dir() const;
  std::filesystem::path database() const { return app_dir() / "kelvo.db"; }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// Kelvo's descriptor, assembled once for the tests.
const AppDescriptor& kelvo_app();
// The app's data folder below the current (temporary) home, resolved as the program resolves it;
// the tests' SqlBridge base folder.
Result<std::filesystem::path> app_data_dir();

// Every file and folder below `root`, by path, sorted: what a refused request must leave as it was.
std::vector<std::string> everything_below(const std::filesystem::path& root);

// Writes `bytes` to `path`, creating its parent folders.
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace kelvo::testing
