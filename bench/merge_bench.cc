// The merge of an exchange file of 10,000 projects × 10 details with bodies of 1 KB by the host's
// merge_exchange_file command, through the router as the page sends it, beside its floor (the same
// rows written by one prepared statement in one transaction, merge_floor_writes.h), round by round
// in the same run: into an empty database (every note added), into one that holds the same notes
// (all skipped) and into one that holds them older (all updated). Per case it prints the merge's
// time ÷ the floor's as min/median/max over the rounds, and the host's peak anonymous memory
// during the merge (RssAnon sampled from a thread, PSS from smaps_rollup) beside the file's size.
// Usage: kelvo_merge_bench [rounds] [projects] [details] [body bytes]
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/merge_floor_writes.h"
#include "core/app/app_descriptor.h"
#include "core/base/json.h"
#include "core/channel/host_router.h"
#include "core/channel/request_table.h"
#include "core/channel/sql_bridge.h"
#include "core/system/user_folders.h"
#include "core/transfer/exchange_file_reader.h"
#include "testhost/scripted_dialogs.h"

namespace {

using namespace kelvo::bench;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr char kOlderStamp[] = "2026-02-01T10:00:00.000Z";

// Writes the exchange file of the floor's rows in the export's layout, a note at a time.
void write_exchange_file(const fs::path& file, const FloorShape& shape) {
  std::ofstream out(file, std::ios::binary);
  out << "{\n  \"app\": \"Kelvo\",\n  \"schemaVersion\": 1,\n  \"appVersion\": \"0.1.0\",\n"
         "  \"exportedAt\": \""
      << kStamp << "\",\n  \"notes\": [";
  const std::string body(static_cast<std::size_t>(shape.body_bytes), 'x');
  bool first = true;
  const auto note = [&](const std::string& id, const std::string* parent, int order) {
    kelvo::Json element = kelvo::Json::object();
    element["id"] = id;
    element["parentId"] = parent != nullptr ? kelvo::Json(*parent) : kelvo::Json(nullptr);
    element["title"] = title_of(id);
    element["body"] = body;
    element["sortOrder"] = order;
    element["status"] = "active";
    element["createdAt"] = kStamp;
    element["updatedAt"] = kStamp;
    element["completedAt"] = nullptr;
    element["archivedAt"] = nullptr;
    std::string text = element.dump(2);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
      text.insert(at + 1, "    ");
    }
    out << (first ? "\n    " : ",\n    ") << text;
    first = false;
  };
  for (int p = 0; p < shape.projects; ++p) note(id_of('1', p), nullptr, p + 1);
  for (int p = 0; p < shape.projects; ++p) {
    const std::string parent = id_of('1', p);
    for (int d = 0; d < shape.details; ++d) note(id_of('2', p * shape.details + d), &parent, d + 1);
  }
  out << "\n  ],\n  \"tombstones\": []\n}";
  check(out.good(), "write the exchange file");
}

// A value in kB of a line "<name>: <value> kB" of a /proc file.
long proc_kb(const char* file, const char* name) {
  std::ifstream in(file);
  std::string line;
  const std::string prefix = std::string(name) + ":";
  while (std::getline(in, line)) {
    if (line.starts_with(prefix)) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// The process's memory sampled from a thread while it lives: RssAnon every millisecond, PSS (all
// and anonymous) every 50 ms, as reading it costs a little; the peaks in MiB.
class MemorySampler {
 public:
  MemorySampler()
      : thread_([this] {
          for (int tick = 0; !stop_.load(); ++tick) {
            peak_anon_ = std::max(peak_anon_, proc_kb("/proc/self/status", "RssAnon"));
            if (tick % 50 == 0) {
              peak_pss_ = std::max(peak_pss_, proc_kb("/proc/self/smaps_rollup", "Pss"));
              peak_pss_anon_ =
                  std::max(peak_pss_anon_, proc_kb("/proc/self/smaps_rollup", "Pss_Anon"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  ~MemorySampler() { stop(); }

  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double peak_anon_mib() const { return static_cast<double>(peak_anon_) / 1024; }
  double peak_pss_mib() const { return static_cast<double>(peak_pss_) / 1024; }
  double peak_pss_anon_mib() const { return static_cast<double>(peak_pss_anon_) / 1024; }

 private:
  std::atomic<bool> stop_{false};
  long peak_anon_ = 0;
  long peak_pss_ = 0;
  long peak_pss_anon_ = 0;
  std::thread thread_;
};

struct Measured {
  double merge_ms;
  double baseline_anon_mib;  // before the merge
  double peak_anon_mib;
  double peak_pss_mib;
  double peak_pss_anon_mib;
  std::string answer;
};

// Merges `file` into the database as the page asks for it: the open dialog's answer, then the
// command, through the router.
Measured merge_through_router(const fs::path& file) {
  const kelvo::AppDescriptor app = kelvo::make_app_descriptor(kelvo::service_request_names());
  kelvo::SqlBridge bridge({{app.database.identity, app.database.migrations}},
                          [&app] { return kelvo::application_data_dir(app.identifier); });
  check(bridge.preload({app.database.identity}).ok(), "preload");
  kelvo::ScriptedDialogs dialogs;
  kelvo::HostRouter router(app, bridge, dialogs);
  const auto call = [&](const std::string& name, nlohmann::json args) {
    std::promise<kelvo::Result<kelvo::Json>> answer;
    router.route(kelvo::HostRequest{name, std::move(args), "main"},
                 [&](kelvo::Result<kelvo::Json> result) { answer.set_value(std::move(result)); });
    auto result = answer.get_future().get();
    check(result.ok(), name + ": " + (result.ok() ? "" : result.error()));
    return std::move(result).value();
  };
  dialogs.queue_answers({file.string()});
  call("plugin:dialog|open", {{"options", nlohmann::json::object()}});
  Measured measured{};
  measured.baseline_anon_mib = static_cast<double>(proc_kb("/proc/self/status", "RssAnon")) / 1024;
  MemorySampler sampler;
  const auto started = Clock::now();
  measured.answer = call("merge_exchange_file", {{"source", file.string()}}).dump();
  measured.merge_ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  sampler.stop();
  measured.peak_anon_mib = sampler.peak_anon_mib();
  measured.peak_pss_mib = sampler.peak_pss_mib();
  measured.peak_pss_anon_mib = sampler.peak_pss_anon_mib();
  return measured;
}

// Takes the records and keeps nothing: the reader's own time.
class CountingSink : public kelvo::ExchangeRecordSink {
 public:
  kelvo::Result<void> note(std::variant<kelvo::ExchangeNote, kelvo::Refusal>) override {
    ++records;
    return {};
  }
  kelvo::Result<void> tombstone(std::variant<kelvo::ExchangeTombstone, kelvo::Refusal>) override {
    ++records;
    return {};
  }
  long records = 0;
};

double read_alone_ms(const fs::path& file) {
  CountingSink sink;
  const auto started = Clock::now();
  check(kelvo::read_exchange_file(file, "9999", sink).ok(), "read the file");
  return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
}

struct Spread {
  double min, median, max;
};

Spread spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values.front(), values[values.size() / 2], values.back()};
}

struct Case {
  const char* name;
  const char* held;  // the notes' time in the database before the merge; nothing: empty
  std::vector<double> ratios = {};
  std::vector<double> merge_ms = {};
  std::vector<double> peak_anon = {};
  std::vector<double> peak_increase = {};
  std::vector<double> peak_pss = {};
  std::vector<double> peak_pss_anon = {};
  std::string answer = "";
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::stoi(argv[1]) : 3;
  const FloorShape shape{argc > 2 ? std::stoi(argv[2]) : 10000, argc > 3 ? std::stoi(argv[3]) : 10,
                         0, argc > 4 ? std::stoi(argv[4]) : 1024};
  char pattern[] = "/tmp/kelvo-merge-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const fs::path home = pattern;
  setenv("XDG_DATA_HOME", pattern, 1);
  int status = 0;
  try {
    const fs::path file = home / "wymiana.kelvo";
    write_exchange_file(file, shape);
    const double file_mib = static_cast<double>(fs::file_size(file)) / (1024 * 1024);
    std::printf("%d × %d notes with bodies of %d bytes: the file is %.1f MiB; %d rounds\n",
                shape.projects, shape.details + 1, shape.body_bytes, file_mib, rounds);
    std::vector<Case> cases = {{"into an empty database (all added)", nullptr},
                               {"into the same notes (all skipped)", kStamp},
                               {"into older notes (all updated)", kOlderStamp}};
    std::vector<double> floors;
    std::vector<double> reads;
    for (int round = 0; round < rounds; ++round) {
      const double floor = merge_writes(open_plain(fresh_kelvo_database()).get(), shape).wall_ms;
      floors.push_back(floor);
      reads.push_back(read_alone_ms(file) / floor);
      for (Case& c : cases) {
        const fs::path database = fresh_kelvo_database();
        if (c.held != nullptr) merge_writes(open_plain(database).get(), shape, c.held);
        const Measured m = merge_through_router(file);
        c.ratios.push_back(m.merge_ms / floor);
        c.merge_ms.push_back(m.merge_ms);
        c.peak_anon.push_back(m.peak_anon_mib);
        c.peak_increase.push_back(m.peak_anon_mib - m.baseline_anon_mib);
        c.peak_pss.push_back(m.peak_pss_mib);
        c.peak_pss_anon.push_back(m.peak_pss_anon_mib);
        c.answer = m.answer;
      }
    }
    const Spread f = spread(floors);
    const Spread read = spread(reads);
    std::printf("floor: %.0f / %.0f / %.0f ms (min / median / max); the reader alone ÷ floor "
                "%.2f / %.2f / %.2f\n",
                f.min, f.median, f.max, read.min, read.median, read.max);
    for (const Case& c : cases) {
      const Spread r = spread(c.ratios);
      const Spread ms = spread(c.merge_ms);
      const Spread anon = spread(c.peak_anon);
      const Spread rise = spread(c.peak_increase);
      const Spread pss = spread(c.peak_pss);
      const Spread pss_anon = spread(c.peak_pss_anon);
      std::printf(
          "merge %s: %.0f / %.0f / %.0f ms; ÷ floor %.2f / %.2f / %.2f\n"
          "  host's peak RssAnon %.0f / %.0f / %.0f MiB (%.0f / %.0f / %.0f above its start; "
          "%.2f× the file at the median); peak PSS %.0f MiB, of it anonymous %.0f MiB\n"
          "  answer %s\n",
          c.name, ms.min, ms.median, ms.max, r.min, r.median, r.max, anon.min, anon.median,
          anon.max, rise.min, rise.median, rise.max, anon.median / file_mib, pss.median,
          pss_anon.median, c.answer.c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    status = 1;
  }
  fs::remove_all(home);
  return status;
}
