// The checks a file chosen for the emergency import passes before anything is replaced: a regular
// file (a pipe or a device is refused before it is opened, so nothing waits for a writer), the
// SQLite header and the five markers of a Kelvo database, then SQLite itself: the file opens
// read-only, passes the engine's integrity check, and has a table `notes` with every column the
// program reads. Each failure is one Polish text. Stateless; any thread.
#pragma once

#include <filesystem>

#include "core/base/result.h"
#include "core/database/database_connection.h"

namespace kelvo {

// The source opened read-only, its write-ahead log (when one lies beside it) included, ready to
// be copied; or, when it may not be imported, the failure message. Nothing is written beside a
// source that has no log or journal beside it, so that one opens from a read-only medium.
Result<SqliteDb> open_import_source(const std::filesystem::path& source);

}  // namespace kelvo
