// SqliteFile: a plain SQLite connection on a test's database file, for preparing fixtures and
// checking what the host left behind, independent of the bridge under test. One thread.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/database/database_connection.h"

namespace kelvo::testing {

class SqliteFile {
 public:
  explicit SqliteFile(const std::filesystem::path& file);

  void exec(const std::string& sql);
  // The first column of every row, as text (NULL -> "NULL").
  std::vector<std::string> column(const std::string& sql);
  std::string scalar(const std::string& sql);

 private:
  SqliteDb db_;
};

}  // namespace kelvo::testing
