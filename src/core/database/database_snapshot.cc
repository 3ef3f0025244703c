#include "core/database/database_snapshot.h"

#include <memory>
#include <string>
#include <string_view>

#include "core/base/path_text.h"
#include "core/system/staged_file.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 5000;

struct BackupFinisher {
  void operator()(sqlite3_backup* backup) const { sqlite3_backup_finish(backup); }
};
using Backup = std::unique_ptr<sqlite3_backup, BackupFinisher>;

Result<SqliteDb> open_with_timeout(const std::string& name, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  SqliteDb db(raw);  // owns the handle even when opening failed
  if (rc != SQLITE_OK) return Error{db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)};
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  return db;
}

// `file` as an SQLite URI with `query`: its absolute path with '/' between names and every other
// byte outside the URI's unreserved ones percent-encoded, so that a '?', '#' or '%' in a name stays
// part of it ("C:\a b.db" becomes "file:///C%3A/a%20b.db"; SQLite drops the '/' before a drive).
std::string file_uri(const fs::path& file, std::string_view query) {
  static constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string path = utf8_from_path(fs::absolute(file));
  for (char& c : path) {
    if (c == static_cast<char>(fs::path::preferred_separator)) c = '/';
  }
  std::string uri = path.starts_with('/') ? "file://" : "file:///";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') ||
        std::string_view("-._~/").find(c) != std::string_view::npos) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xf];
    }
  }
  uri += '?';
  uri += query;
  return uri;
}

// The online backup copies page 1 as it is, so the copy of a database in WAL mode says so too
// (header bytes 18 and 19 are 2), and a reader of the copy would then need a log and an index
// beside it, which a read-only medium cannot hold. The copy is complete, has no log and no other
// reader: marking it for the rollback journal is writing those two bytes as 1. (PRAGMA
// journal_mode = DELETE would do the same after making a log beside the staged file, which a kill
// could leave behind.)
Result<void> mark_for_rollback_journal(sqlite3* db) {
  sqlite3_file* file = nullptr;
  if (const int rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
      rc != SQLITE_OK) {
    return Error{sqlite3_errstr(rc)};
  }
  constexpr int kVersionsAt = 18;
  char versions[2] = {};
  if (const int rc = file->pMethods->xRead(file, versions, 2, kVersionsAt); rc != SQLITE_OK) {
    return Error{sqlite3_errstr(rc)};
  }
  if (versions[0] != 2 && versions[1] != 2) return {};
  static constexpr char kRollbackJournal[2] = {1, 1};
  if (const int rc = file->pMethods->xWrite(file, kRollbackJournal, 2, kVersionsAt);
      rc != SQLITE_OK) {
    return Error{sqlite3_errstr(rc)};
  }
  return {};
}

}  // namespace

Result<SqliteDb> open_database_file(const fs::path& file, int flags) {
  // Absolute, so that a name starting with "file:" is never read as a URI.
  return open_with_timeout(utf8_from_path(fs::absolute(file)), flags);
}

Result<SqliteDb> open_immutable_database_file(const fs::path& file) {
  return open_with_timeout(file_uri(file, "immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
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

Result<void> write_database_file(sqlite3* from, const fs::path& destination) {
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
    if (auto marked = mark_for_rollback_journal(to.value().get()); !marked) return marked;
  }
  return staged.value().commit();
}

}  // namespace kelvo
