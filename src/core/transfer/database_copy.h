// The host half of the database copy: export_database writes a copy of the app's database file
// ("kelvo.db"); import_database checks a chosen file and puts its content in place of the current
// database after backing that up beside it. Every failure is one Polish text. Stateless; run on a
// worker, one at a time (the router runs both on the strand of the app's database).
//
// The file may be open in another process (a second window, a tool) whose committed changes still
// sit in the write-ahead log beside it, so the copies are made by SQLite itself, never by copying
// the main file's bytes: a copy holds everything committed, or the command fails. Copies and
// backups are staged beside their final name and renamed into place once on disk. They are
// written for the rollback journal, as lone files that need nothing beside them to be read; the
// database in the data folder keeps its write-ahead log.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "core/app/app_descriptor.h"
#include "core/base/result.h"
#include "core/transfer/import_source.h"

namespace kelvo {

// The application data folder (created when missing) joined with the database's file name.
Result<std::filesystem::path> database_path(const AppDescriptor& app);

// Removes from the data folder what copies cut short by a kill left there (backups of imports
// are staged there); each copy does the same in its own folder before it starts.
void remove_abandoned_copies(const AppDescriptor& app);

Result<void> export_database(const AppDescriptor& app, const std::filesystem::path& destination);

// The path of the backup written beside the database, or nothing when there was no database. The
// backup is "kelvo.backup-<seconds>.db"; another import within the same second does not overwrite
// that only copy of the earlier database but writes "kelvo.backup-<seconds>-2.db", "-3", ...
Result<std::optional<std::string>> import_database(
    const AppDescriptor& app, const std::filesystem::path& source,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace kelvo
