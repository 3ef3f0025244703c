// Whole-database copies made by SQLite itself (its online backup), so that a copy holds every
// committed transaction, those still in the write-ahead log beside the file included, as one
// consistent snapshot, whoever else has the database open. Errors are the engine's message
// ("database is locked", "database or disk is full"). Stateless; one connection per thread.
#pragma once

#include <filesystem>

#include "core/base/result.h"
#include "core/database/database_connection.h"

namespace kelvo {

// Opens an existing database file (`flags` as for sqlite3_open_v2, never creating unless asked)
// with the busy timeout every connection of this program uses.
Result<SqliteDb> open_database_file(const std::filesystem::path& file, int flags);

// Opens a database file that nothing will change while it is read, and that has no log or journal
// beside it, as immutable: read-only, without locks and without the log and index files that a
// file marked for the write-ahead log otherwise gets beside it. So nothing is written beside it,
// and a file on a read-only medium opens whatever journal mode its header names.
Result<SqliteDb> open_immutable_database_file(const std::filesystem::path& file);

// Replaces the whole content of the database open in `to` with that of `from`, as one write
// transaction of `to`: either all of it is in place, or `to` is as it was.
Result<void> copy_database(sqlite3* from, sqlite3* to);

// Writes the database open in `from` as a new file at `destination` (a staged file, renamed into
// place once complete and on disk), in rollback-journal mode whatever the mode of `from`: a lone
// file that opens read-only anywhere, a read-only medium included.
Result<void> write_database_file(sqlite3* from, const std::filesystem::path& destination);

}  // namespace kelvo
