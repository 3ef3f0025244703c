// The floor of the merge benchmark: what SQLite itself needs for the writes of merging the
// benchmark's exchange file into an empty database (10,000 note inserts and 1,000 tombstone
// records), in one transaction with one prepared statement each, on a Kelvo database file (WAL,
// foreign keys on). Prints the time in milliseconds. Usage: kelvo_merge_floor [projects] [details]
// [tombstones] [body bytes]
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/app/app_descriptor.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/database/database_connection.h"
#include "core/database/database_identity.h"
#include "core/system/user_folders.h"

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of this process so far (user and system), in milliseconds: unlike the wall clock,
// it hardly moves with the load of the machine.
double cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Times {
  double wall_ms;
  double cpu_ms;
};

constexpr char kInsertNote[] =
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, "
    "completed_at, archived_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char kRecordTombstone[] =
    "INSERT INTO sync_tombstones (note_id, deleted_at) VALUES (?, ?) ON CONFLICT(note_id) DO "
    "UPDATE SET deleted_at = excluded.deleted_at WHERE excluded.deleted_at > "
    "sync_tombstones.deleted_at";
constexpr char kStamp[] = "2026-03-01T10:00:00.000Z";

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// The identifiers of merge.bench.ts, so both write the same rows.
std::string id_of(char kind, int i) {
  char text[40];
  std::snprintf(text, sizeof text, "%c0000000-0000-4000-8000-%012d", kind, i);
  return text;
}

void bind_text(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.c_str(), -1, SQLITE_TRANSIENT);
}

void step(sqlite3_stmt* statement, const char* what) {
  check(sqlite3_step(statement) == SQLITE_DONE, what);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

Times merge_writes(sqlite3* db, int projects, int details, int tombstones, int body_bytes) {
  const auto prepare = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK, "prepare");
    return kelvo::Statement(statement);
  };
  auto note = prepare(kInsertNote);
  auto tombstone = prepare(kRecordTombstone);
  const std::string body(static_cast<std::size_t>(body_bytes), 'x');
  const auto insert = [&](const std::string& id, const std::string* parent, int order) {
    bind_text(note.get(), 1, id);
    if (parent != nullptr) bind_text(note.get(), 2, *parent);
    bind_text(note.get(), 3, "Tytuł " + id.substr(24));
    bind_text(note.get(), 4, body);
    sqlite3_bind_double(note.get(), 5, order);
    bind_text(note.get(), 6, "active");
    bind_text(note.get(), 7, kStamp);
    bind_text(note.get(), 8, kStamp);
    step(note.get(), "insert note");
  };

  const auto started = Clock::now();
  const double cpu_started = cpu_ms();
  check(sqlite3_exec(db, "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr) == SQLITE_OK,
        "begin");
  for (int t = 0; t < tombstones; ++t) {
    bind_text(tombstone.get(), 1, id_of('3', t));
    bind_text(tombstone.get(), 2, kStamp);
    step(tombstone.get(), "record tombstone");
  }
  for (int p = 0; p < projects; ++p) insert(id_of('1', p), nullptr, p + 1);
  for (int p = 0; p < projects; ++p) {
    const std::string parent = id_of('1', p);
    for (int d = 0; d < details; ++d) insert(id_of('2', p * details + d), &parent, d + 1);
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
  return {std::chrono::duration<double, std::milli>(Clock::now() - started).count(),
          cpu_ms() - cpu_started};
}

}  // namespace

int main(int argc, char** argv) {
  const int projects = argc > 1 ? std::stoi(argv[1]) : 1000;
  const int details = argc > 2 ? std::stoi(argv[2]) : 9;
  const int tombstones = argc > 3 ? std::stoi(argv[3]) : 1000;
  const int body_bytes = argc > 4 ? std::stoi(argv[4]) : 120;
  char pattern[] = "/tmp/kelvo-merge-floor-XXXXXX";
  check(mkdtemp(pattern) != nullptr, "mkdtemp");
  const std::filesystem::path home = pattern;
  setenv("XDG_DATA_HOME", pattern, 1);
  int status = 0;
  try {
    // The bridge creates and migrates the file exactly as the program does, then lets it go.
    const kelvo::AppDescriptor app = kelvo::make_app_descriptor(kelvo::service_request_names());
    const auto data_dir = [&app] { return kelvo::application_data_dir(app.identifier); };
    {
      kelvo::SqlBridge bridge({{app.database.identity, app.database.migrations}}, data_dir);
      check(bridge.preload({app.database.identity}).ok(), "preload");
    }
    const auto file = data_dir().value() / kelvo::database_file_name(app.database.identity).value();
    sqlite3* raw = nullptr;
    check(sqlite3_open(file.c_str(), &raw) == SQLITE_OK, "open");
    kelvo::SqliteDb db(raw);
    sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    const Times floor = merge_writes(db.get(), projects, details, tombstones, body_bytes);
    std::printf(
        "SQLite floor, %d note inserts (bodies of %d bytes) + %d tombstone records in one "
        "transaction: %.0f ms (processor %.0f ms)\n",
        projects * (details + 1), body_bytes, tombstones, floor.wall_ms, floor.cpu_ms);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    status = 1;
  }
  std::filesystem::remove_all(home);
  return status;
}
