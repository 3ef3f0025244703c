// The export of a Kelvo database as an exchange file: every note (ordered by parent, place and
// creation) and every deletion record (oldest first), read in one snapshot of the database and
// written a megabyte at a time into a file staged beside the destination, which goes in place
// whole at the end. A failure, a full disk or a kill half-way leaves the destination as it was.
//
// The text is what the page's JSON.stringify(file, null, 2) used to write: members in their fixed
// order, a two-space indent, "[]" for an empty array, the shortest escapes and no line break after
// the closing brace. A cell SQLite holds as something other than its column's kind is written as
// the page reads it (core/database/database_connection.h's decode_cell).
//
// Threading: on the thread that serves `db` (the strand of the app's database), between the
// page's transactions.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/base/result.h"

namespace kelvo {

// `exported_at` as the file's "exportedAt" member, in UTC to the millisecond:
// "2026-03-14T08:05:09.042Z".
std::string exchange_timestamp(std::chrono::system_clock::time_point exported_at);

// Writes the exchange file of the Kelvo database of `db` to `destination`. Fails with the engine's
// error text, or text_files.h's texts for the file.
Result<void> export_exchange_file(sqlite3* db, const std::filesystem::path& destination,
                                  std::chrono::system_clock::time_point exported_at);

}  // namespace kelvo
