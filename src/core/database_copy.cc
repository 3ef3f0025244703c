/*
 * Moves whole database files with plain file copies and never opens them through SQLite. An import
 * runs in a fixed order: the chosen file is checked, the current database is copied to a free
 * backup name, and only then is it overwritten, so a failure in the first two steps leaves it
 * untouched. An export goes the other way, from the database to the chosen path, creating that
 * path's folder first.
 */
#include "core/database_copy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "core/file_io.h"
#include "core/sql_bridge.h"
#include "core/user_folders.h"
#include "core/utf8.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

// The explicit length keeps the zero byte that ends the 16-byte header; a view made from the
// literal alone would stop before it.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
// Names from the SQL that creates `notes`. SQLite keeps that SQL as text inside the file, so a
// byte search can find them without opening the database.
constexpr std::array<std::string_view, 5> kMarkers = {"notes", "parent_id", "sort_order",
                                                      "completed_at", "archived_at"};

// Follows links, so a dangling one counts as missing, and so does a path whose status can't be
// read.
bool metadata_readable(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  return !error && fs::exists(status);
}

// The markers are lower-case ASCII, so a search with A-Z taken as a-z is the same test as
// searching the file's text in full Unicode lower case.
bool contains_ignoring_ascii_case(std::string_view haystack, std::string_view needle) {
  const auto lower = [](char c) {
    // std::tolower is undefined for negative values other than EOF, which a plain char from a
    // binary file can hold.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [&](char a, char b) { return lower(a) == b; }) != haystack.end();
}

Result<void> copy_replacing(const fs::path& from, const fs::path& to) {
  std::error_code error;
  // copy_file reports an error when both paths name the same file, so exporting the database onto
  // itself fails instead of truncating it.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) return Error{os_error_text(error)};
  return {};
}

// "kelvo.backup-<seconds>.db" beside "kelvo.db", or the first free "-2", "-3", ... variant of it.
fs::path free_backup_path(const fs::path& database, long long seconds) {
  const std::string stem = database.stem().string() + ".backup-" + std::to_string(seconds);
  const std::string extension = database.extension().string();
  fs::path candidate = database.parent_path() / (stem + extension);
  std::error_code ignored;
  // symlink_status sees a dangling link as taken, where following it would call the name free. For
  // second 1000 the names tried are kelvo.backup-1000.db, then kelvo.backup-1000-2.db.
  for (int n = 2; fs::exists(fs::symlink_status(candidate, ignored)); ++n) {
    candidate = database.parent_path() / (stem + "-" + std::to_string(n) + extension);
  }
  return candidate;
}

}  // namespace

Result<fs::path> database_path(const AppDescriptor& app) {
  auto dir = application_data_dir(app.identifier);
  if (!dir) return Error{"Nie udało się znaleźć katalogu danych aplikacji: " + dir.error()};
  std::error_code error;
  fs::create_directories(dir.value(), error);
  if (error) {
    return Error{"Nie udało się przygotować katalogu danych aplikacji: " + os_error_text(error)};
  }
  return dir.value() / database_file_name(app.database.identity).value();
}

Result<void> check_import_source(const fs::path& source) {
  if (!metadata_readable(source)) return Error{"Wybrany plik nie istnieje."};
  auto content = read_whole_file(source);
  if (!content) return Error{"Nie udało się odczytać pliku: " + content.error()};
  const std::string_view bytes = content.value();
  // substr shortens to what is there, so an empty file or one under 16 bytes compares unequal and
  // is refused.
  if (bytes.substr(0, kSqliteHeader.size()) != kSqliteHeader) {
    return Error{"Wybrany plik nie wygląda jak baza SQLite Kelvo."};
  }
  for (std::string_view marker : kMarkers) {
    if (!contains_ignoring_ascii_case(bytes, marker)) {
      return Error{"Wybrany plik SQLite nie wygląda jak baza danych Kelvo."};
    }
  }
  return {};
}

Result<void> export_database(const AppDescriptor& app, const fs::path& destination) {
  auto database = database_path(app);
  if (!database) return Error{database.error()};
  if (!metadata_readable(database.value())) {
    return Error{"Nie znaleziono bazy danych Kelvo do eksportu."};
  }
  // A bare file name such as copy.db has no parent, and an empty path is nothing
  // create_directories could make.
  if (const auto parent = destination.parent_path(); !parent.empty()) {
    std::error_code error;
    fs::create_directories(parent, error);
    if (error) {
      return Error{"Nie udało się przygotować miejsca zapisu kopii: " + os_error_text(error)};
    }
  }
  if (auto copied = copy_replacing(database.value(), destination); !copied) {
    return Error{"Nie udało się zapisać kopii danych: " + copied.error()};
  }
  return {};
}

Result<std::optional<std::string>> import_database(const AppDescriptor& app, const fs::path& source,
                                                   std::chrono::system_clock::time_point now) {
  if (auto checked = check_import_source(source); !checked) return Error{checked.error()};
  auto database = database_path(app);
  if (!database) return Error{database.error()};

  std::optional<std::string> backup_text;
  if (metadata_readable(database.value())) {
    // A clock set before 1970 could put a negative number in the backup's name.
    if (now < std::chrono::system_clock::time_point{}) {
      return Error{
          "Nie udało się utworzyć znacznika czasu kopii: second time provided was later than self"};
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const fs::path backup = free_backup_path(database.value(), static_cast<long long>(seconds));
    if (auto copied = copy_replacing(database.value(), backup); !copied) {
      return Error{"Nie udało się wykonać kopii obecnej bazy: " + copied.error()};
    }
    backup_text = to_utf8_lossy(backup.native());
  }
  if (auto copied = copy_replacing(source, database.value()); !copied) {
    return Error{"Nie udało się zaimportować danych: " + copied.error()};
  }
  return backup_text;
}

}  // namespace kelvo
