// How long the thread that routes the page's requests (the window's main thread) stands still while
// the host copies a database of 10,000 projects × 10 details with bodies of 1 KB (110,000 notes),
// and then imports that copy. The flow is the page's: its connection closed, the command, then the
// database loaded again. Meanwhile the routing thread ticks every millisecond, as a main loop
// drawing frames would; the longest gap between two ticks is its longest stall, beside the time of
// the whole command (which was the stall when the commands ran on the main thread). Each command
// runs `rounds` times. Wall clock.
// Usage: kelvo_copy_stall_bench <work folder> [rounds]   (the database is generated there once; an
// optimised tree gives the real figures)
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/app/app_descriptor.h"
#include "core/base/path_text.h"
#include "core/channel/host_router.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/database/database_connection.h"
#include "core/system/user_folders.h"
#include "testhost/scripted_dialogs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kelvo::Json;

constexpr int kProjects = 10000;
constexpr int kDetails = 10;

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

const kelvo::AppDescriptor& app() {
  static const kelvo::AppDescriptor descriptor =
      kelvo::make_app_descriptor(kelvo::service_request_names());
  return descriptor;
}

kelvo::Result<fs::path> data_dir() { return kelvo::application_data_dir(app().identifier); }

// The projects and their details, written by SQLite in one transaction into the migrated database.
void seed(kelvo::SqlBridge& bridge) {
  const std::string body = "substr(hex(randomblob(512)), 1, 1024)";
  const std::string series =
      "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
      std::to_string(kProjects * (kDetails + 1)) + ") ";
  auto seeded =
      bridge.with_connection(app().database.identity, [&](kelvo::DatabaseConnection& connection) {
        return connection.execute(
            series +
                "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
                "updated_at) SELECT 'n-' || n, CASE WHEN n > " +
                std::to_string(kProjects) + " THEN 'n-' || ((n - 1) % " +
                std::to_string(kProjects) + " + 1) END, 'Notatka ' || n, " + body +
                ", n, 'active', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z' FROM s",
            Json::array());
      });
  check(seeded.ok(), seeded.ok() ? "" : seeded.error());
}

class Page {
 public:
  explicit Page(kelvo::HostRouter& router) : router_(router) {}

  // Sends a request and waits for its answer (not timed).
  Json call(const std::string& name, Json args) {
    std::promise<kelvo::Result<Json>> answer;
    router_.route({name, std::move(args), "main"},
                  [&](kelvo::Result<Json> r) { answer.set_value(std::move(r)); });
    auto result = answer.get_future().get();
    check(result.ok(), name + ": " + (result.ok() ? "" : result.error()));
    return result.value();
  }

  struct Stall {
    double command_ms;
    double longest_stall_ms;
  };

  // Sends `name` from a loop that ticks every millisecond until the answer is back.
  Stall timed(const std::string& name, Json args) {
    std::atomic<bool> done = false;
    std::string error;
    const auto started = Clock::now();
    Clock::time_point last = started;
    router_.route({name, std::move(args), "main"}, [&](kelvo::Result<Json> r) {
      if (!r) error = r.error();
      done = true;
    });
    Clock::duration longest{};
    while (!done) {
      const auto now = Clock::now();
      longest = std::max(longest, now - last);
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    longest = std::max(longest, Clock::now() - last);
    check(error.empty(), name + ": " + error);
    return {ms(Clock::now() - started), ms(longest)};
  }

 private:
  kelvo::HostRouter& router_;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void print(const char* label, const std::vector<Page::Stall>& stalls) {
  std::vector<double> commands, longest;
  for (const auto& s : stalls) {
    commands.push_back(s.command_ms);
    longest.push_back(s.longest_stall_ms);
  }
  std::printf(
      "%-8s command %8.1f ms median (%.1f–%.1f); routing thread's longest stall %6.1f ms "
      "median, %6.1f ms worst\n",
      label, median(commands), *std::min_element(commands.begin(), commands.end()),
      *std::max_element(commands.begin(), commands.end()), median(longest),
      *std::max_element(longest.begin(), longest.end()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelvo_copy_stall_bench <work folder> [rounds]\n");
    return 2;
  }
  const fs::path work = fs::absolute(argv[1]);
  const int rounds = argc > 2 ? std::stoi(argv[2]) : 3;
  try {
    fs::create_directories(work);
    setenv("XDG_DATA_HOME", kelvo::utf8_from_path(work / "data").c_str(), 1);
    const std::string db = app().database.identity;
    const bool fresh = !fs::exists(data_dir().value() / "kelvo.db");
    kelvo::SqlBridge bridge({{db, app().database.migrations}}, data_dir);
    check(bridge.preload({db}).ok(), "preload");
    if (fresh) seed(bridge);
    std::printf("database: %.1f MB\n",
                double(fs::file_size(data_dir().value() / "kelvo.db")) / 1e6);

    kelvo::ScriptedDialogs dialogs;
    kelvo::HostRouter router(app(), bridge, dialogs);
    Page page(router);
    const std::string copy = kelvo::utf8_from_path(work / "kopia.db");
    std::vector<Page::Stall> exports, imports;
    for (int round = 0; round < rounds; ++round) {
      dialogs.queue_answers({copy});
      page.call("plugin:dialog|save", {{"options", Json::object()}});
      page.call("plugin:sql|close", {{"db", db}});
      exports.push_back(page.timed("export_database", {{"destination", copy}}));
      page.call("plugin:sql|load", {{"db", db}});

      dialogs.queue_answers({copy});
      page.call("plugin:dialog|open", {{"options", Json::object()}});
      page.call("plugin:sql|close", {{"db", db}});
      imports.push_back(page.timed("import_database", {{"source", copy}}));
      page.call("plugin:sql|load", {{"db", db}});
      // Each import leaves its backup beside the database; they are not what is measured.
      for (const auto& entry : fs::directory_iterator(data_dir().value())) {
        if (entry.path().filename().string().find(".backup-") != std::string::npos) {
          fs::remove(entry.path());
        }
      }
    }
    std::printf("%d projects × %d details × 1 KB, %d rounds\n", kProjects, kDetails, rounds);
    print("export", exports);
    print("import", imports);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    return 1;
  }
  return 0;
}
