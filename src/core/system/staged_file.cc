// staged_file.h: the temporary name and the clean-up; the system calls are in the *_posix.cc and
// *_windows.cc files beside it.
#include "core/system/staged_file.h"

#include <random>
#include <string>
#include <utility>

#include "core/system/file_io.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

std::string random_suffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(12, ' ');
  for (char& c : suffix) c = kLetters[pick(random)];
  return suffix;
}

}  // namespace

Result<StagedFile> StagedFile::create(const fs::path& final_path) {
  const fs::path folder = final_path.has_parent_path() ? final_path.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = folder / (".kelvo-" + random_suffix() + ".tmp");
    auto created = create_new_file(candidate);
    if (!created) return Error{created.error()};
    if (created.value()) return StagedFile(final_path, std::move(candidate));
  }
  return Error{os_error_text(std::make_error_code(std::errc::file_exists))};
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : final_(std::move(other.final_)), temporary_(std::exchange(other.temporary_, {})) {}

StagedFile::~StagedFile() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  fs::remove(temporary_, ignored);
  // SQLite's rollback journal, when the content was written through SQLite and failed midway.
  fs::path journal = temporary_;
  journal += "-journal";
  fs::remove(journal, ignored);
}

}  // namespace kelvo
