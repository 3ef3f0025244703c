// ScratchFolder: a fresh temporary folder for one test, removed with everything in it afterwards.
// Test code only; one thread.
#pragma once

#include <filesystem>
#include <system_error>

#include "support/test_environment.h"

namespace kelvo::testing {

class ScratchFolder {
 public:
  ScratchFolder() : path_(make_temp_folder()) {}
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kelvo::testing
