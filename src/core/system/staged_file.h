// StagedFile: a new file written beside its final path under a temporary name, and put in place by
// one rename only once it is complete and on disk. A crash, a full disk or any failure in between
// leaves whatever was under the final name whole, and no half-written file there; the temporary
// file is removed again unless the rename happened. The system calls are in staged_file_posix.cc
// and staged_file_windows.cc. One owner, one thread; remove_abandoned() on any thread.
//
// A kill leaves the temporary file behind. So that a later run can tell such a file from one that
// another process is writing right now, the writer holds a lock on it (flock on POSIX systems,
// LockFileEx on Windows) for as long as it stages, and the system drops that lock when the writer
// ends, however it ends: a staged file whose lock can be taken is abandoned.
#pragma once

#include <filesystem>
#include <memory>

#include "core/base/result.h"

namespace kelvo {

class StagedFile {
 public:
  // An empty file in the folder of `final_path`, created with the usual permissions.
  static Result<StagedFile> create(const std::filesystem::path& final_path);

  // Removes from `folder` the staged files that writers now gone left there: regular files (no
  // link, no folder, no second name) named exactly as create() names them, owned by this user on
  // POSIX systems, whose lock can be taken. Anything else is left as it is, and so is every file
  // that cannot be checked or removed.
  static void remove_abandoned(const std::filesystem::path& folder);

  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Where to write the content.
  const std::filesystem::path& path() const { return temporary_; }

  // Flushes the file to disk, renames it onto the final path (replacing a file there) and flushes
  // the folder, so that the new name survives a crash too. Errors are the system's error text.
  Result<void> commit();

 private:
  // The writer's open file that holds the lock, defined by each system's file.
  struct Claim;
  struct ReleaseClaim {
    void operator()(Claim* claim) const;
  };
  using ClaimHandle = std::unique_ptr<Claim, ReleaseClaim>;

  StagedFile(std::filesystem::path final_path, std::filesystem::path temporary, ClaimHandle claim);

  // Creates `path` as a new empty file and takes its lock. Nothing when something of that name is
  // there already, or when remove_abandoned() in another process found the new file before its
  // lock was taken (it removes the file then): the caller tries another name.
  static Result<ClaimHandle> claim_new_file(const std::filesystem::path& path);

  // Removes `path` when it is an abandoned staged file by everything but its name.
  static void remove_if_abandoned(const std::filesystem::path& path);

  std::filesystem::path final_;
  std::filesystem::path temporary_;  // empty once committed or moved from
  ClaimHandle claim_;                // empty once committed or moved from
};

}  // namespace kelvo
