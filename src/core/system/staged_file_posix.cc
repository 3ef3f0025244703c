// staged_file.h on POSIX: O_EXCL creation, flock, fsync and rename.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "core/system/file_descriptor_posix.h"
#include "core/system/file_io.h"
#include "core/system/staged_file.h"

namespace kelvo {

struct StagedFile::Claim {
  FileDescriptor file;
};

void StagedFile::ReleaseClaim::operator()(Claim* claim) const {
  std::default_delete<Claim>()(claim);
}

namespace {

namespace fs = std::filesystem;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` still names the file open as `file`, rather than nothing or another file.
bool still_named(const fs::path& path, int file) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(file, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         same_file(opened, named);
}

bool try_lock(int file) { return ::flock(file, LOCK_EX | LOCK_NB) == 0; }

Result<void> flush_folder(const fs::path& folder) {
  FileDescriptor file(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!file.valid()) return Error{errno_text(errno)};
  if (::fsync(file.get()) != 0) return Error{errno_text(errno)};
  return {};
}

}  // namespace

// O_EXCL with a random name rather than mkstemp: mkstemp's 0600 would make every copy private to
// its owner, where a plain create honours the user's umask.
Result<StagedFile::ClaimHandle> StagedFile::claim_new_file(const fs::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (!file.valid()) {
    if (errno == EEXIST) return ClaimHandle();
    return Error{errno_text(errno)};
  }
  // Another process's remove_abandoned() that opened the file before this lock holds it now, or
  // has removed it already. A file system without flock refuses the lock to that clean-up as well,
  // which then leaves the file alone, so the copy goes on unlocked there.
  if (!try_lock(file.get()) && errno == EWOULDBLOCK) return ClaimHandle();
  if (!still_named(path, file.get())) return ClaimHandle();
  return ClaimHandle(std::make_unique<Claim>(Claim{std::move(file)}).release());
}

void StagedFile::remove_if_abandoned(const fs::path& path) {
  struct stat seen {};
  if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid() ||
      seen.st_nlink != 1) {
    return;
  }
  // Should the name have become a link or a pipe since, the open fails or does not wait, and the
  // same-file check leaves it.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid() || !try_lock(file.get())) return;
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0 || !same_file(opened, seen) ||
      !still_named(path, file.get())) {
    return;
  }
  // Removed while locked: a writer that created this very file a moment ago fails to take the
  // lock, or finds the name gone, and stages under another name.
  ::unlink(path.c_str());
}

Result<void> StagedFile::commit() {
  if (::fsync(claim_->file.get()) != 0) return Error{errno_text(errno)};
  if (::rename(temporary_.c_str(), final_.c_str()) != 0) return Error{errno_text(errno)};
  temporary_.clear();
  claim_.reset();
  return flush_folder(final_.has_parent_path() ? final_.parent_path() : fs::path("."));
}

}  // namespace kelvo
