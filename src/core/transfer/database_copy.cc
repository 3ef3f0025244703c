#include "core/transfer/database_copy.h"

#include "core/base/path_text.h"
#include "core/database/database_identity.h"
#include "core/database/database_snapshot.h"
#include "core/system/file_io.h"
#include "core/system/staged_file.h"
#include "core/system/user_folders.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

fs::path folder_of(const fs::path& path) {
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

bool metadata_readable(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::exists(status);
}

// Whether `path` is the database file or one of SQLite's side files beside it: writing there
// would pull the live database from under its connections.
bool is_database_or_side_file(const fs::path& path, const fs::path& database) {
  std::error_code error;
  if (fs::equivalent(path, database, error)) return true;
  const fs::path folder = fs::weakly_canonical(folder_of(path), error);
  if (error || folder != fs::weakly_canonical(database.parent_path(), error)) return false;
  const std::string name = utf8_from_path(path.filename());
  const std::string base = utf8_from_path(database.filename());
  return name == base || name == base + "-wal" || name == base + "-shm" ||
         name == base + "-journal";
}

// "kelvo.backup-<seconds>.db" beside "kelvo.db", or the first free "-2", "-3", ... variant of it.
fs::path free_backup_path(const fs::path& database, long long seconds) {
  const std::string stem = utf8_from_path(database.stem()) + ".backup-" + std::to_string(seconds);
  const std::string extension = utf8_from_path(database.extension());
  fs::path candidate = database.parent_path() / path_from_utf8(stem + extension);
  std::error_code ignored;
  for (int n = 2; fs::exists(fs::symlink_status(candidate, ignored)); ++n) {
    candidate = database.parent_path() / path_from_utf8(stem + "-" + std::to_string(n) + extension);
  }
  return candidate;
}

// Copies cut short by a kill left their staged files in the folder they were made in (the
// copy's, or the data folder for a backup); each copy there clears them first.
Result<void> write_copy_of(const fs::path& database, const fs::path& destination) {
  StagedFile::remove_abandoned(folder_of(destination));
  auto live = open_database_file(database, SQLITE_OPEN_READONLY);
  if (!live) return Error{live.error()};
  return write_database_file(live.value().get(), destination);
}

// The new content goes into the live file through SQLite, as one write transaction, rather than
// as a new file renamed over it: another process may hold the old file open, and would go on
// writing to the unlinked file while its write-ahead log, found again beside the new file by
// name, was replayed over the import. Through SQLite the log stays consistent with the file, every
// other connection reads the new content on its next statement, a crash or a full disk rolls the
// transaction back, and a database that is still missing is created (a stale log beside a missing
// file is dropped by SQLite on that first write, never replayed). The database is in WAL mode
// before the copy, which then keeps it so whatever the source's mode: a copy of the program's own
// is a rollback-journal file.
Result<void> replace_content(sqlite3* source, const fs::path& database) {
  auto live = open_database_file(database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!live) return Error{live.error()};
  if (sqlite3_exec(live.value().get(), "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    return Error{sqlite3_errmsg(live.value().get())};
  }
  if (auto copied = copy_database(source, live.value().get()); !copied) return copied;
  // Fold the log into the file while nobody else reads; when someone does, SQLite does it later.
  sqlite3_exec(live.value().get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
  return {};
}

}  // namespace

Result<fs::path> database_path(const AppDescriptor& app) {
  auto dir = application_data_dir(app.identifier);
  if (!dir) return Error{"Nie udało się znaleźć katalogu danych aplikacji: " + dir.error()};
  auto file = database_location(dir.value(), app.database.identity);
  if (!file) return Error{"Nie udało się przygotować katalogu danych aplikacji: " + file.error()};
  return file;
}

void remove_abandoned_copies(const AppDescriptor& app) {
  if (auto dir = application_data_dir(app.identifier)) StagedFile::remove_abandoned(dir.value());
}

Result<void> export_database(const AppDescriptor& app, const fs::path& destination) {
  constexpr char kWriteFailed[] = "Nie udało się zapisać kopii danych: ";
  auto database = database_path(app);
  if (!database) return Error{database.error()};
  if (!metadata_readable(database.value())) {
    return Error{"Nie znaleziono bazy danych Kelvo do eksportu."};
  }
  if (const auto parent = destination.parent_path(); !parent.empty()) {
    if (auto made = make_folders(parent); !made) {
      return Error{"Nie udało się przygotować miejsca zapisu kopii: " + made.error()};
    }
  }
  if (is_database_or_side_file(destination, database.value())) {
    return Error{std::string(kWriteFailed) + "to jest plik bieżącej bazy danych"};
  }
  if (auto written = write_copy_of(database.value(), destination); !written) {
    return Error{kWriteFailed + written.error()};
  }
  return {};
}

Result<std::optional<std::string>> import_database(const AppDescriptor& app, const fs::path& source,
                                                   std::chrono::system_clock::time_point now) {
  constexpr char kImportFailed[] = "Nie udało się zaimportować danych: ";
  auto opened = open_import_source(source);
  if (!opened) return Error{opened.error()};
  auto database = database_path(app);
  if (!database) return Error{database.error()};
  if (is_database_or_side_file(source, database.value())) {
    return Error{std::string(kImportFailed) + "wybrany plik jest bieżącą bazą danych"};
  }

  std::optional<std::string> backup_text;
  if (metadata_readable(database.value())) {
    if (now < std::chrono::system_clock::time_point{}) {
      return Error{
          "Nie udało się utworzyć znacznika czasu kopii: zegar systemowy wskazuje czas sprzed 1970 "
          "roku"};
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const fs::path backup = free_backup_path(database.value(), static_cast<long long>(seconds));
    if (auto written = write_copy_of(database.value(), backup); !written) {
      return Error{"Nie udało się wykonać kopii obecnej bazy: " + written.error()};
    }
    backup_text = utf8_from_path(backup);
  }
  if (auto replaced = replace_content(opened.value().get(), database.value()); !replaced) {
    return Error{kImportFailed + replaced.error()};
  }
  return backup_text;
}

}  // namespace kelvo
