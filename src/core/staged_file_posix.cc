// staged_file.h on POSIX: O_EXCL creation, fsync and rename.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#include "core/file_descriptor_posix.h"
#include "core/file_io.h"
#include "core/staged_file.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

Result<void> flush_to_disk(const fs::path& path, int flags) {
  FileDescriptor file(::open(path.c_str(), flags | O_CLOEXEC));
  if (!file.valid()) return Error{errno_text(errno)};
  if (::fsync(file.get()) != 0) return Error{errno_text(errno)};
  return {};
}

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
  // O_EXCL with a random name rather than mkstemp: mkstemp's 0600 would make every copy private
  // to its owner, where a plain create honours the user's umask.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = folder / (".kelvo-" + random_suffix() + ".tmp");
    FileDescriptor file(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.valid()) return StagedFile(final_path, std::move(candidate));
    if (errno != EEXIST) return Error{errno_text(errno)};
  }
  return Error{errno_text(EEXIST)};
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : final_(std::move(other.final_)), temporary_(std::exchange(other.temporary_, {})) {}

StagedFile::~StagedFile() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  fs::remove(temporary_, ignored);
  // SQLite's rollback journal, when the content was written through SQLite and failed midway.
  fs::remove(fs::path(temporary_.native() + "-journal"), ignored);
}

Result<void> StagedFile::commit() {
  if (auto flushed = flush_to_disk(temporary_, O_RDONLY); !flushed) return flushed;
  if (::rename(temporary_.c_str(), final_.c_str()) != 0) return Error{errno_text(errno)};
  temporary_.clear();
  const fs::path folder = final_.has_parent_path() ? final_.parent_path() : fs::path(".");
  return flush_to_disk(folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace kelvo
