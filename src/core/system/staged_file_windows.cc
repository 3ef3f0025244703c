// staged_file.h on Windows: CREATE_NEW, LockFileEx, FlushFileBuffers and a write-through rename.
#include <memory>

#include "core/system/file_handle_windows.h"
#include "core/system/staged_file.h"

namespace kelvo {

struct StagedFile::Claim {
  FileHandle file;
};

void StagedFile::ReleaseClaim::operator()(Claim* claim) const {
  std::default_delete<Claim>()(claim);
}

namespace {

namespace fs = std::filesystem;

// The writer's handle lets SQLite open the file beside it (which shares reading and writing) and
// the rename and the removals go through (which need deletion shared).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows enforces a lock on reads and writes of its bytes, even through the same process's other
// handles: the locked byte, at 2^62, lies far past any database and SQLite's own lock bytes.
bool try_lock(HANDLE file) {
  OVERLAPPED at{};
  at.OffsetHigh = 0x40000000;
  return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

bool same_file(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return ::GetFileInformationByHandle(a, &first) && ::GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// Whether `path` still names the file open as `file`: a file removed meanwhile is gone, or waits
// for its last handle to close and opens no more.
bool still_named(const fs::path& path, HANDLE file) {
  FileHandle named(::CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return named.valid() && same_file(named.get(), file);
}

}  // namespace

Result<StagedFile::ClaimHandle> StagedFile::claim_new_file(const fs::path& path) {
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_EXISTS) return ClaimHandle();
    return Error{windows_error_text(error)};
  }
  // Another process's remove_abandoned() that opened the file before this lock holds it now, or
  // has removed it already. Where locks are not supported, that clean-up cannot lock the file
  // either and leaves it alone, so the copy goes on unlocked there.
  if (!try_lock(file.get()) && ::GetLastError() == ERROR_LOCK_VIOLATION) return ClaimHandle();
  if (!still_named(path, file.get())) return ClaimHandle();
  return ClaimHandle(std::make_unique<Claim>(Claim{std::move(file)}).release());
}

void StagedFile::remove_if_abandoned(const fs::path& path) {
  // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS, a link opens as itself, and a
  // staged file that SQLite has open does not open for deletion (SQLite shares none).
  FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ | DELETE, kShareAll, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file.valid()) return;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
      info.nNumberOfLinks != 1 || !try_lock(file.get())) {
    return;
  }
  // Removed through the handle that holds the lock: a writer that created this very file a moment
  // ago fails to take the lock, or finds the name gone, and stages under another name.
  FILE_DISPOSITION_INFO removal{};
  removal.DeleteFile = TRUE;
  ::SetFileInformationByHandle(file.get(), FileDispositionInfo, &removal, sizeof removal);
}

Result<void> StagedFile::commit() {
  if (!::FlushFileBuffers(claim_->file.get())) return Error{windows_error_text(::GetLastError())};
  // Write-through: the call returns once the new name is on disk, which is what flushing the
  // folder does on POSIX systems.
  if (!::MoveFileExW(temporary_.c_str(), final_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return Error{windows_error_text(::GetLastError())};
  }
  temporary_.clear();
  claim_.reset();
  return {};
}

}  // namespace kelvo
