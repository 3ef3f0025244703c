/*
 * Makes an empty, migrated database through the bridge, opens it again as a plain SQLite
 * connection, and times the writing of generated rows into it. The rows derive from counters
 * alone, so the same shape gives the same rows in every run. A failed statement goes through
 * check, which throws, so no times are answered for a run that was cut short.
 */
#include "bench/merge_floor_writes.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "core/app/app_descriptor.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/database/database_connection.h"
#include "core/database/database_identity.h"
#include "core/system/user_folders.h"

namespace kelvo::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kInsertNote[] =
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, "
    "completed_at, archived_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// A repeated note_id keeps the later deletion. The stamps are compared as text, which orders them
// by time as long as they share one format; an equal or older stamp changes nothing and still
// steps to SQLITE_DONE.
constexpr char kRecordTombstone[] =
    "INSERT INTO sync_tombstones (note_id, deleted_at) VALUES (?, ?) ON CONFLICT(note_id) DO "
    "UPDATE SET deleted_at = excluded.deleted_at WHERE excluded.deleted_at > "
    "sync_tombstones.deleted_at";

double cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// SQLITE_TRANSIENT makes SQLite copy the text, which callers need because they pass temporaries
// such as title_of(id).
void bind_text(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.c_str(), -1, SQLITE_TRANSIENT);
}

// Bindings survive a reset. Clearing them returns every parameter to NULL, so a project inserted
// after a detail would not inherit its parent.
void step(sqlite3_stmt* statement, const char* what) {
  check(sqlite3_step(statement) == SQLITE_DONE, what);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

}  // namespace

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// Gives 36 characters: kind '2' and 21 make 20000000-0000-4000-8000-000000000021.
std::string id_of(char kind, int i) {
  char text[40];
  std::snprintf(text, sizeof text, "%c0000000-0000-4000-8000-%012d", kind, i);
  return text;
}

// Offset 24 is where the last group of twelve digits starts.
std::string title_of(const std::string& id) { return "Tytuł " + id.substr(24); }

Times merge_writes(sqlite3* db, const FloorShape& shape, const char* stamp) {
  const auto prepare = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK, "prepare");
    return Statement(statement);
  };
  auto note = prepare(kInsertNote);
  auto tombstone = prepare(kRecordTombstone);
  const std::string body(static_cast<std::size_t>(shape.body_bytes), 'x');
  const std::string at = stamp;
  const auto insert = [&](const std::string& id, const std::string* parent, int order) {
    bind_text(note.get(), 1, id);
    // Left unbound for a project, parent_id is NULL, as are parameters 9 and 10 for every note.
    if (parent != nullptr) bind_text(note.get(), 2, *parent);
    bind_text(note.get(), 3, title_of(id));
    bind_text(note.get(), 4, body);
    sqlite3_bind_double(note.get(), 5, order);
    bind_text(note.get(), 6, "active");
    bind_text(note.get(), 7, kStamp);
    bind_text(note.get(), 8, at);
    step(note.get(), "insert note");
  };

  // Both statements are prepared before the clock starts; the COMMIT falls inside the measured
  // time.
  const auto started = Clock::now();
  const double cpu_started = cpu_ms();
  check(sqlite3_exec(db, "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr) == SQLITE_OK,
        "begin");
  for (int t = 0; t < shape.tombstones; ++t) {
    bind_text(tombstone.get(), 1, id_of('3', t));
    bind_text(tombstone.get(), 2, kStamp);
    step(tombstone.get(), "record tombstone");
  }
  // All projects go in before any detail, so that each parent_id refers to a row that exists.
  for (int p = 0; p < shape.projects; ++p) insert(id_of('1', p), nullptr, p + 1);
  for (int p = 0; p < shape.projects; ++p) {
    const std::string parent = id_of('1', p);
    for (int d = 0; d < shape.details; ++d) {
      // Numbers details without gaps or repeats: with 9 per project, detail 3 of project 2 is 21.
      insert(id_of('2', p * shape.details + d), &parent, d + 1);
    }
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
  return {std::chrono::duration<double, std::milli>(Clock::now() - started).count(),
          cpu_ms() - cpu_started};
}

std::filesystem::path fresh_kelvo_database() {
  const AppDescriptor app = make_app_descriptor(service_request_names());
  const auto data_dir = [&app] { return application_data_dir(app.identifier); };
  const auto folder = data_dir();
  check(folder.ok(), "data folder");
  const auto file = folder.value() / database_file_name(app.database.identity).value();
  // The side files go too, since a WAL left behind belongs to the removed database. Removing a
  // file that is not there is no error.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::filesystem::remove(file.string() + suffix);
  }
  // The bridge creates and migrates the file exactly as the program does, then lets it go.
  SqlBridge bridge({{app.database.identity, app.database.migrations}}, data_dir);
  check(bridge.preload({app.database.identity}).ok(), "preload");
  return file;
}

SqliteDb open_plain(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  check(sqlite3_open(file.c_str(), &raw) == SQLITE_OK, "open");
  SqliteDb db(raw);
  // SQLite keeps this setting per connection, so it must be set here, whereas WAL mode is stored
  // in the file.
  sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  return db;
}

}  // namespace kelvo::bench
