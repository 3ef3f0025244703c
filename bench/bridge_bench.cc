// The cost of the SQL bridge: N "plugin:sql|execute" inserts and N "plugin:sql|select" reads by
// primary key through the router in-process, against the same statements on one prepared SQLite
// statement each. Prints both times and their ratio. Usage: kelvo_bridge_bench [N]
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>

#include "app_descriptor_factory.h"
#include "host_router.h"
#include "scripted_dialogs.h"
#include "sql_bridge.h"
#include "sqlite_handle.h"
#include "user_folders.h"

namespace {

using Clock = std::chrono::steady_clock;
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
double through_router(int n) {
  kelvo::SqlBridge bridge({{"sqlite:bench-router.db", kelvo::kelvo_migrations()}},
                          kelvo::application_data_dir);
  check(bridge.preload({"sqlite:bench-router.db"}).ok(), "preload");
  kelvo::ScriptedDialogs dialogs;
  const auto app = kelvo::make_app_descriptor(kelvo::kelvo_migrations());
  kelvo::HostRouter router(app.permissions, bridge, dialogs);
  const auto send = [&](const char* name, nlohmann::json args) {
    std::promise<kelvo::Result<Json>> answer;
    router.route({name, std::move(args), "main"},
                 [&](kelvo::Result<Json> r) { answer.set_value(std::move(r)); });
    auto result = answer.get_future().get();
    check(result.ok(), result.ok() ? "" : result.error());
  };
  const auto started = Clock::now();
  for (int i = 0; i < n; ++i) {
    send("plugin:sql|execute", {{"db", "sqlite:bench-router.db"},
                                {"query", kInsert},
                                {"values", {note_id(i), "Projekt " + std::to_string(i), i + 1}}});
  }
  for (int i = 0; i < n; ++i) {
    send("plugin:sql|select",
         {{"db", "sqlite:bench-router.db"}, {"query", kSelect}, {"values", {note_id(i)}}});
  }
  return std::chrono::duration<double>(Clock::now() - started).count();
}

double raw_sqlite(int n, const std::filesystem::path& folder) {
  kelvo::SqlBridge setup({{"sqlite:bench-raw.db", kelvo::kelvo_migrations()}},
                         kelvo::application_data_dir);
  check(setup.preload({"sqlite:bench-raw.db"}).ok(), "preload");
  sqlite3* raw = nullptr;
  check(sqlite3_open((folder / "bench-raw.db").c_str(), &raw) == SQLITE_OK, "open");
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
  const auto started = Clock::now();
  for (int i = 0; i < n; ++i) {
    const std::string id = note_id(i), title = "Projekt " + std::to_string(i);
    sqlite3_bind_text(insert.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 2, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert.get(), 3, i + 1);
    check(sqlite3_step(insert.get()) == SQLITE_DONE, "insert");
    sqlite3_reset(insert.get());
  }
  for (int i = 0; i < n; ++i) {
    const std::string id = note_id(i);
    sqlite3_bind_text(select.get(), 1, id.c_str(), -1, SQLITE_TRANSIENT);
    int columns = 0;
    while (sqlite3_step(select.get()) == SQLITE_ROW) columns += sqlite3_column_count(select.get());
    check(columns == 10, "select");
    sqlite3_reset(select.get());
  }
  return std::chrono::duration<double>(Clock::now() - started).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::stoi(argv[1]) : 2000;
  char pattern[] = "/tmp/kelvo-bench-XXXXXX";
  check(mkdtemp(pattern) != nullptr, "mkdtemp");
  const std::filesystem::path home = pattern;
  setenv("XDG_DATA_HOME", pattern, 1);
  const auto folder = home / "com.kelvo.notes";
  try {
    const double raw = raw_sqlite(n, folder);
    const double bridge = through_router(n);
    std::printf("statements: %d inserts + %d selects by primary key (WAL, synchronous=FULL)\n", n,
                n);
    std::printf("raw SQLite, one prepared statement each: %.3f s (%.1f us per statement)\n", raw,
                raw * 1e6 / (2 * n));
    std::printf("through the router and bridge:          %.3f s (%.1f us per statement)\n", bridge,
                bridge * 1e6 / (2 * n));
    std::printf("ratio bridge / raw: %.2f\n", bridge / raw);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    std::filesystem::remove_all(home);
    return 1;
  }
  std::filesystem::remove_all(home);
  return 0;
}
