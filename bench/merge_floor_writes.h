// The writes of the merge benchmarks' floor, shared by kelvo_merge_floor and kelvo_merge_bench:
// the rows of merging the benchmarks' exchange file into a Kelvo database (projects × details
// note inserts and the tombstone records), by one prepared statement each in one transaction, as
// plain SQLite does them at best. Throws std::runtime_error on any failure (a benchmark stops).
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "core/database/database_connection.h"

namespace kelvo::bench {

// The time every note of the benchmarks carries.
inline constexpr char kStamp[] = "2026-03-01T10:00:00.000Z";

struct Times {
  double wall_ms;
  double cpu_ms;  // of this process, user and system: it hardly moves with the machine's load
};

struct FloorShape {
  int projects;
  int details;  // of each project
  int tombstones;
  int body_bytes;
};

void check(bool ok, const std::string& what);

// The identifiers of merge.bench.ts, so that every benchmark writes the same rows: kind '1' for
// the projects, '2' for the details, '3' for the deletion records.
std::string id_of(char kind, int i);
// The title of the note with identifier `id`.
std::string title_of(const std::string& id);

// Writes the rows into the Kelvo database of `db` with the time `stamp`, in one transaction.
Times merge_writes(sqlite3* db, const FloorShape& shape, const char* stamp = kStamp);

// A fresh Kelvo database made by the bridge as the program makes it (WAL, migrated) in the app's
// data folder below XDG_DATA_HOME, replacing one left there; answers its file.
std::filesystem::path fresh_kelvo_database();

// A plain connection on the file, with foreign keys on.
SqliteDb open_plain(const std::filesystem::path& file);

}  // namespace kelvo::bench
