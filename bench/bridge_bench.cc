// The cost of the SQL bridge: N "plugin:sql|execute" inserts and N "plugin:sql|select" reads by
// primary key through the router in-process, against the same statements on one prepared SQLite
// statement each. The inserts run inside one transaction on both sides, so that the disk's flushes
// do not hide the bridge's own cost. Each side runs five times on a fresh file and its best time
// counts; times are processor time. Prints both times and their ratio. Usage: kelvo_bridge_bench
// [N]
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>

#include "core/app/app_descriptor.h"
#include "core/channel/host_router.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/database/database_connection.h"
#include "core/system/user_folders.h"
#include "testhost/scripted_dialogs.h"

namespace {

using kelvo::Json;

constexpr char kInsert[] =
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at) "
    "VALUES (?, NULL, ?, '', ?, 'active', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')";
constexpr char kSelect[] = "SELECT * FROM notes WHERE id = ?";

std::string note_id(int i) { return "00000000-0000-4000-8000-" + std::to_string(100000000000 + i); }

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// Waits for each answer before sending the next request, as the page's awaited calls do.
struct Times {
  double inserts;
  double selects;
  double total() const { return inserts + selects; }
};

// Processor time of the whole process (every thread, user and system): unlike the wall clock it
// hardly moves with the load of a shared machine, and it still counts the bridge's thread
// hand-offs.
double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double seconds_since(double start) { return cpu_seconds() - start; }

using Send = std::function<void(const char* request, nlohmann::json args)>;

// The page's statements as requests, each awaited before the next is sent.
Times run_requests(int n, const std::string& db, const Send& send) {
  const auto execute = [&](const char* query, nlohmann::json values) {
    send("plugin:sql|execute", {{"db", db}, {"query", query}, {"values", std::move(values)}});
  };
  Times times{};
  auto started = cpu_seconds();
  execute("BEGIN IMMEDIATE TRANSACTION", nlohmann::json::array());
  for (int i = 0; i < n; ++i) execute(kInsert, {note_id(i), "Projekt " + std::to_string(i), i + 1});
  execute("COMMIT", nlohmann::json::array());
  times.inserts = seconds_since(started);
  started = cpu_seconds();
  for (int i = 0; i < n; ++i) {
    send("plugin:sql|select", {{"db", db}, {"query", kSelect}, {"values", {note_id(i)}}});
  }
  times.selects = seconds_since(started);
  return times;
}

const kelvo::AppDescriptor& app() {
  static const kelvo::AppDescriptor descriptor =
      kelvo::make_app_descriptor(kelvo::service_request_names());
  return descriptor;
}

kelvo::Result<std::filesystem::path> data_dir() {
  return kelvo::application_data_dir(app().identifier);
}

Times through_router(int n, const std::string& file) {
  const std::string db = "sqlite:" + file;
  kelvo::SqlBridge bridge({{db, app().database.migrations}}, data_dir);
  check(bridge.preload({db}).ok(), "preload");
  kelvo::ScriptedDialogs dialogs;
  kelvo::HostRouter router(app(), bridge, dialogs);
  return run_requests(n, db, [&](const char* request, nlohmann::json args) {
    std::promise<kelvo::Result<Json>> answer;
    router.route({request, std::move(args), "main"},
                 [&](kelvo::Result<Json> r) { answer.set_value(std::move(r)); });
    auto result = answer.get_future().get();
    check(result.ok(), result.ok() ? "" : result.error());
  });
}

// The bridge's own share: the same requests on the calling thread, without router or workers.
Times bridge_direct(int n, const std::string& file) {
  const std::string db = "sqlite:" + file;
  kelvo::SqlBridge bridge({{db, app().database.migrations}}, data_dir);
  check(bridge.preload({db}).ok(), "preload");
  return run_requests(n, db, [&](const char* request, nlohmann::json args) {
    const std::string query = args["query"];
    const bool select = std::string_view(request) == "plugin:sql|select";
    auto result = bridge.with_connection(db, [&](kelvo::DatabaseConnection& connection) {
      return select ? connection.select(query, args["values"])
                    : connection.execute(query, args["values"]);
    });
    check(result.ok(), result.ok() ? "" : result.error());
  });
}

Times raw_sqlite(int n, const std::string& file) {
  kelvo::SqlBridge setup({{"sqlite:" + file, app().database.migrations}}, data_dir);
  check(setup.preload({"sqlite:" + file}).ok(), "preload");
  check(setup.close("sqlite:" + file).ok(), "close");
  sqlite3* raw = nullptr;
  const auto path = data_dir().value() / file;
  check(sqlite3_open(path.c_str(), &raw) == SQLITE_OK, "open");
  kelvo::SqliteDb db(raw);
  sqlite3_busy_timeout(db.get(), 5000);
  sqlite3_exec(db.get(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
  const auto prepare = [&](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr) == SQLITE_OK, "prepare");
    return kelvo::Statement(statement);
  };
  auto insert = prepare(kInsert);
  auto select = prepare(kSelect);
  Times times{};
  auto started = cpu_seconds();
  check(
      sqlite3_exec(db.get(), "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr) == SQLITE_OK,
      "begin");
  for (int i = 0; i < n; ++i) {
    const std::string id = note_id(i), title = "Projekt " + std::to_string(i);
    sqlite3_bind_text(insert.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 2, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert.get(), 3, i + 1);
    check(sqlite3_step(insert.get()) == SQLITE_DONE, "insert");
    sqlite3_reset(insert.get());
  }
  check(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
  times.inserts = seconds_since(started);
  started = cpu_seconds();
  for (int i = 0; i < n; ++i) {
    const std::string id = note_id(i);
    sqlite3_bind_text(select.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
    int columns = 0;
    while (sqlite3_step(select.get()) == SQLITE_ROW) columns += sqlite3_column_count(select.get());
    check(columns == 10, "select");
    sqlite3_reset(select.get());
  }
  times.selects = seconds_since(started);
  return times;
}

template <class Run>
Times best_of_five(Run run) {
  Times best{1e9, 1e9};
  for (int round = 0; round < 5; ++round) {
    const Times t = run("bench-" + std::to_string(round) + ".db");
    best = {std::min(best.inserts, t.inserts), std::min(best.selects, t.selects)};
  }
  return best;
}

void print(const char* label, const Times& t, int n) {
  std::printf("%-46s inserts %7.1f ms, selects %7.1f ms, %6.2f us per statement (CPU)\n", label,
              t.inserts * 1e3, t.selects * 1e3, t.total() * 1e6 / (2 * n));
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::stoi(argv[1]) : 2000;
  char pattern[] = "/tmp/kelvo-bench-XXXXXX";
  check(mkdtemp(pattern) != nullptr, "mkdtemp");
  const std::filesystem::path home = pattern;
  setenv("XDG_DATA_HOME", pattern, 1);
  try {
    const Times raw = best_of_five([&](const std::string& f) { return raw_sqlite(n, "raw-" + f); });
    const Times bridge =
        best_of_five([&](const std::string& f) { return through_router(n, "router-" + f); });
    const Times direct =
        best_of_five([&](const std::string& f) { return bridge_direct(n, "direct-" + f); });
    std::printf("%d inserts in one transaction, then %d selects by primary key\n", n, n);
    print("raw SQLite, one prepared statement each:", raw, n);
    print("bridge called directly (no thread hand-off):", direct, n);
    print("through the router and the bridge:", bridge, n);
    std::printf("ratio bridge / raw: inserts %.2f, selects %.2f, all %.2f\n",
                bridge.inserts / raw.inserts, bridge.selects / raw.selects,
                bridge.total() / raw.total());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    std::filesystem::remove_all(home);
    return 1;
  }
  std::filesystem::remove_all(home);
  return 0;
}
