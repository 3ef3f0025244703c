/*
 * Wraps one SQLite connection whose failures to open, run or prepare become exceptions, so a
 * broken fixture stops the test at its cause. Queries go through column(), and scalar() adds the
 * demand for a single row.
 */
#include "support/sqlite_file.h"

#include <stdexcept>

#include "core/base/path_text.h"

namespace kelvo::testing {

SqliteFile::SqliteFile(const std::filesystem::path& file) {
  // SQLite creates a missing file but not the folder it belongs in.
  std::filesystem::create_directories(file.parent_path());
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open(utf8_from_path(file).c_str(), &raw);
  // Taken over before the check, because SQLite usually hands out a handle even when opening
  // fails, and that one has to be closed too.
  db_.reset(raw);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + utf8_from_path(file));
}

void SqliteFile::exec(const std::string& sql) {
  if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite_error_text(db_.get()));
  }
}

std::vector<std::string> SqliteFile::column(const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite_error_text(db_.get()));
  }
  // Owns the statement from here on, so it is finalised even if collecting the values throws.
  Statement statement(raw);
  std::vector<std::string> values;
  while (sqlite3_step(statement.get()) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(statement.get(), 0);
    // Copied at once, as SQLite's text lasts only until the next step.
    values.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
  }
  return values;
}

// No row or several rows throw; a single NULL comes back as "NULL".
std::string SqliteFile::scalar(const std::string& sql) {
  auto values = column(sql);
  if (values.size() != 1) throw std::runtime_error("expected one row from: " + sql);
  return values.front();
}

}  // namespace kelvo::testing
