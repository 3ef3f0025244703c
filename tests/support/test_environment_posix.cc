/*
 * Creates the private folder and points HOME and the XDG folders into it through the POSIX
 * environment calls.
 */
#include <stdlib.h>

#include <stdexcept>

#include "support/test_environment.h"

namespace kelvo::testing {

std::filesystem::path make_temp_folder() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, which
  // afterwards holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::map<std::string, std::string> home_variables(const std::filesystem::path& root) {
  return {{"HOME", root / "home"},
          {"XDG_DATA_HOME", root / "data"},
          {"XDG_CACHE_HOME", root / "cache"}};
}

void set_environment(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace kelvo::testing
