// The host half of the database copy: export_database writes a byte-for-byte copy of the app's
// database file ("kelvo.db"); import_database checks a chosen file and puts it in place of the
// database file after backing the current file up beside it. Both work on the main database file
// only (never its -wal or -shm files), and every failure is one Polish text. Stateless; run on the
// host's main thread, one at a time.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/app_descriptor.h"
#include "core/result.h"

namespace kelvo {

// The application data folder (created when missing) joined with the database's file name.
Result<std::filesystem::path> database_path(const AppDescriptor& app);

// Nothing when `source` has the SQLite header and all five markers of a Kelvo database.
Result<void> check_import_source(const std::filesystem::path& source);

Result<void> export_database(const AppDescriptor& app, const std::filesystem::path& destination);

// The path of the backup written beside the database, or nothing when there was no database. The
// backup is "kelvo.backup-<seconds>.db"; another import within the same second does not overwrite
// that only copy of the earlier database but writes "kelvo.backup-<seconds>-2.db", "-3", ...
Result<std::optional<std::string>> import_database(
    const AppDescriptor& app, const std::filesystem::path& source,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace kelvo
