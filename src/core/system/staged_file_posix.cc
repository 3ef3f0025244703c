// staged_file.h on POSIX: O_EXCL creation, fsync and rename.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "core/system/file_descriptor_posix.h"
#include "core/system/file_io.h"
#include "core/system/staged_file.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

Result<void> flush_to_disk(const fs::path& path, int flags) {
  FileDescriptor file(::open(path.c_str(), flags | O_CLOEXEC));
  if (!file.valid()) return Error{errno_text(errno)};
  if (::fsync(file.get()) != 0) return Error{errno_text(errno)};
  return {};
}

}  // namespace

// O_EXCL with a random name rather than mkstemp: mkstemp's 0600 would make every copy private to
// its owner, where a plain create honours the user's umask.
Result<bool> StagedFile::create_new_file(const fs::path& path) {
  FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (file.valid()) return true;
  if (errno == EEXIST) return false;
  return Error{errno_text(errno)};
}

Result<void> StagedFile::commit() {
  if (auto flushed = flush_to_disk(temporary_, O_RDONLY); !flushed) return flushed;
  if (::rename(temporary_.c_str(), final_.c_str()) != 0) return Error{errno_text(errno)};
  temporary_.clear();
  const fs::path folder = final_.has_parent_path() ? final_.parent_path() : fs::path(".");
  return flush_to_disk(folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace kelvo
