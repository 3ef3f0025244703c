#include "core/database/database_snapshot.h"

#include <memory>
#include <string>

#include "core/base/path_text.h"
#include "core/system/staged_file.h"

namespace kelvo {

namespace {

constexpr int kBusyTimeoutMs = 5000;

struct BackupFinisher {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};
using Backup = std::unique_ptr<sqlite3_backup, BackupFinisher>;

}  // namespace

Result<SqliteDb> open_database_file(const std::filesystem::path& file, int flags) {
  sqlite3* raw = nullptr;
  // Absolute, so that a name starting with "file:" is never read as a URI.
  const int rc = sqlite3_open_v2(utf8_from_path(std::filesystem::absolute(file)).c_str(), &raw,
                                 flags, nullptr);
  SqliteDb db(raw);  // owns the handle even when opening failed
  if (rc != SQLITE_OK) return Error{db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)};
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return db;
}

Result<void> copy_database(sqlite3* from, sqlite3* to) {
  Backup backup(sqlite3_backup_init(to, "main", from, "main"));
  if (!backup) return Error{sqlite3_errmsg(to)};
  // One step for all pages: the read lock on `from` and the write lock on `to` are held
  // throughout, so the copy is one snapshot and lands as one transaction.
  const int stepped = sqlite3_backup_step(backup.get(), -1);
  const int finished = sqlite3_backup_finish(backup.release());
  if (stepped != SQLITE_DONE) return Error{sqlite3_errstr(stepped)};
  if (finished != SQLITE_OK) return Error{sqlite3_errmsg(to)};
  return {};
}

Result<void> write_database_file(sqlite3* from, const std::filesystem::path& destination) {
  auto staged = StagedFile::create(destination);
  if (!staged) return Error{staged.error()};
  {
    auto to = open_database_file(staged.value().path(), SQLITE_OPEN_READWRITE);
    if (!to) return Error{to.error()};
    // The staged file is thrown away on any failure, so it needs no journal of its own; the
    // flush to disk is the staged file's.
    sqlite3_exec(to.value().get(), "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr,
                 nullptr, nullptr);
    if (auto copied = copy_database(from, to.value().get()); !copied) return copied;
  }
  return staged.value().commit();
}

}  // namespace kelvo
