#include "core/transfer/import_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <string_view>

#include "core/database/database_snapshot.h"
#include "core/system/file_io.h"

namespace kelvo {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};
constexpr std::array<std::string_view, 5> kMarkers = {"notes", "parent_id", "sort_order",
                                                      "completed_at", "archived_at"};
constexpr std::array<std::string_view, 10> kNoteColumns = {
    "id",     "parent_id",  "title",      "body",         "sort_order",
    "status", "created_at", "updated_at", "completed_at", "archived_at"};

constexpr char kNotKelvo[] = "Wybrany plik SQLite nie wygląda jak baza danych Kelvo.";
constexpr char kDamaged[] = "Wybrany plik bazy danych jest uszkodzony.";

// The markers are lower-case ASCII, so a search with A-Z taken as a-z is the same test as
// searching the file's text in full Unicode lower case.
bool contains_ignoring_ascii_case(std::string_view haystack, std::string_view needle) {
  const auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                     [&](char a, char b) { return lower(a) == b; }) != haystack.end();
}

Result<void> check_file_kind(const fs::path& source) {
  std::error_code error;
  const fs::file_status status = fs::status(source, error);
  if (error || !fs::exists(status)) return Error{"Wybrany plik nie istnieje."};
  if (fs::is_directory(status)) {
    // The system's own words for reading a folder, as reading it as a text file gives them.
    auto read = read_whole_file(source);
    return Error{
        "Nie udało się odczytać pliku: " +
        (read ? os_error_text(std::make_error_code(std::errc::is_a_directory)) : read.error())};
  }
  if (!fs::is_regular_file(status)) return Error{"Wybrany plik nie jest zwykłym plikiem."};
  return {};
}

// A database in write-ahead-log mode may hold its schema, markers included, only in the log
// beside it until the log is folded in; the log is part of its content.
Result<void> check_header_and_markers(const fs::path& source) {
  auto content = read_whole_file(source);
  if (!content) return Error{"Nie udało się odczytać pliku: " + content.error()};
  const std::string_view bytes = content.value();
  if (bytes.substr(0, kSqliteHeader.size()) != kSqliteHeader) {
    return Error{"Wybrany plik nie wygląda jak baza SQLite Kelvo."};
  }
  std::string log;
  fs::path log_path = source;
  log_path += "-wal";
  if (std::error_code error; fs::is_regular_file(log_path, error)) {
    auto read = read_whole_file(log_path);
    if (!read) return Error{"Nie udało się odczytać pliku: " + read.error()};
    log = std::move(read).value();
  }
  for (std::string_view marker : kMarkers) {
    if (!contains_ignoring_ascii_case(bytes, marker) &&
        !contains_ignoring_ascii_case(log, marker)) {
      return Error{kNotKelvo};
    }
  }
  return {};
}

// A log or a rollback journal beside the source holds part of its content, which only a
// connection that honours them reads (one that makes the log's index beside it when it is
// missing). A source alone, Kelvo's own copies among them, is read as immutable, which writes
// nothing beside it and so opens from a read-only medium too.
bool has_side_file(const fs::path& source) {
  for (const char* side : {"-wal", "-journal"}) {
    fs::path path = source;
    path += side;
    if (std::error_code error; fs::exists(fs::symlink_status(path, error))) return true;
  }
  return false;
}

bool is_damage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Runs `sql` and hands the first column of each row to `on_row`; the failure is the damage text
// for a damaged file, otherwise the read failure with the engine's message.
template <class OnRow>
Result<void> each_row(sqlite3* db, const char* sql, OnRow on_row) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement statement(raw);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(statement.get(), 0);
      on_row(text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view());
    }
  }
  if (rc == SQLITE_DONE) return {};
  if (is_damage(sqlite3_extended_errcode(db))) return Error{kDamaged};
  return Error{std::string("Nie udało się odczytać pliku: ") + sqlite3_errmsg(db)};
}

Result<void> check_with_sqlite(sqlite3* db) {
  bool intact = false;
  if (auto checked = each_row(db, "PRAGMA integrity_check(1)",
                              [&](std::string_view row) { intact = row == "ok"; });
      !checked) {
    return checked;
  }
  if (!intact) return Error{kDamaged};
  std::set<std::string, std::less<>> columns;  // SQLite's names ignore ASCII case
  if (auto listed = each_row(db, "SELECT name FROM pragma_table_info('notes')",
                             [&](std::string_view name) {
                               std::string lower(name);
                               for (char& c : lower) {
                                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                               }
                               columns.insert(std::move(lower));
                             });
      !listed) {
    return listed;
  }
  for (std::string_view column : kNoteColumns) {
    if (!columns.contains(column)) return Error{kNotKelvo};
  }
  return {};
}

}  // namespace

Result<SqliteDb> open_import_source(const fs::path& source) {
  if (auto kind = check_file_kind(source); !kind) return Error{kind.error()};
  if (auto marked = check_header_and_markers(source); !marked) return Error{marked.error()};
  auto db = has_side_file(source) ? open_database_file(source, SQLITE_OPEN_READONLY)
                                  : open_immutable_database_file(source);
  if (!db) return Error{"Nie udało się odczytać pliku: " + db.error()};
  // A read-only connection must not try to fold the source's log into it when it closes.
  sqlite3_db_config(db.value().get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (auto checked = check_with_sqlite(db.value().get()); !checked) return Error{checked.error()};
  return db;
}

}  // namespace kelvo
