// Windows has no variable for the roaming folder: the test prefix of scripts/test-windows names it
// in the registry ("User Shell Folders", AppData) as %KELVO_TEST_APPDATA%, which Windows expands
// from each process's own environment, so every test (and the test host it starts) has its own.
#include <stdlib.h>

#include <random>
#include <stdexcept>

#include "core/base/path_text.h"
#include "support/test_environment.h"

namespace kelvo::testing {

std::filesystem::path make_temp_folder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("kelvo-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

std::map<std::string, std::string> home_variables(const std::filesystem::path& root) {
  return {{"KELVO_TEST_APPDATA", utf8_from_path(root / "data")}};
}

void set_environment(const std::string& name, const std::optional<std::string>& value) {
  // An empty value removes the variable.
  if (_putenv_s(name.c_str(), value ? value->c_str() : "") != 0) {
    throw std::runtime_error("cannot set " + name);
  }
}

}  // namespace kelvo::testing
