// staged_file.h: the temporary name, its pattern and the clean-up; the system calls are in the
// *_posix.cc and *_windows.cc files beside it.
#include "core/system/staged_file.h"

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/path_text.h"
#include "core/system/file_io.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

// ".kelvo-" + 12 of kLetters + ".tmp": the only names remove_abandoned() takes for staged files.
constexpr std::string_view kPrefix = ".kelvo-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kRandomLetters = 12;

std::string random_name() {
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string name(kPrefix);
  for (std::size_t i = 0; i < kRandomLetters; ++i) name += kLetters[pick(random)];
  name += kSuffix;
  return name;
}

bool is_staged_name(std::string_view name) {
  return name.size() == kPrefix.size() + kRandomLetters + kSuffix.size() &&
         name.starts_with(kPrefix) && name.ends_with(kSuffix) &&
         name.substr(kPrefix.size(), kRandomLetters).find_first_not_of(kLetters) ==
             std::string_view::npos;
}

}  // namespace

Result<StagedFile> StagedFile::create(const fs::path& final_path) {
  const fs::path folder = final_path.has_parent_path() ? final_path.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = folder / random_name();
    auto claimed = claim_new_file(candidate);
    if (!claimed) return Error{claimed.error()};
    if (claimed.value()) {
      return StagedFile(final_path, std::move(candidate), std::move(claimed).value());
    }
  }
  return Error{os_error_text(std::make_error_code(std::errc::file_exists))};
}

void StagedFile::remove_abandoned(const fs::path& folder) {
  std::vector<fs::path> staged;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (is_staged_name(utf8_from_path(entry->path().filename()))) staged.push_back(entry->path());
  }
  for (const fs::path& path : staged) remove_if_abandoned(path);
}

StagedFile::StagedFile(fs::path final_path, fs::path temporary, ClaimHandle claim)
    : final_(std::move(final_path)), temporary_(std::move(temporary)), claim_(std::move(claim)) {}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : final_(std::move(other.final_)),
      temporary_(std::exchange(other.temporary_, {})),
      claim_(std::move(other.claim_)) {}

// The file goes while its lock is still held (claim_ is released after this body), so that no
// remove_abandoned() elsewhere meets it unlocked.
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
