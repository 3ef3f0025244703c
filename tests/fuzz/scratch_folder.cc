/*
 * Creates the folder on the first scratch_folder() call and redirects the environment to it, so
 * that call must come before anything looks up the user's folders.
 */
#include "fuzz/scratch_folder.h"

#include <stdlib.h>

#include <string>

namespace kelvo::fuzz {

namespace {

struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-fuzz-XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the writable buffer.
    path = ::mkdtemp(pattern.data());
    for (const char* name : {"data", "cache", "home"})
      std::filesystem::create_directory(path / name);
    ::setenv("HOME", (path / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (path / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (path / "cache").c_str(), 1);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

const std::filesystem::path& scratch_folder() {
  static const Folder folder;
  return folder.path;
}

}  // namespace kelvo::fuzz
