// The floor of the merge benchmark: what SQLite itself needs for the writes of merging the
// benchmark's exchange file into an empty database (10,000 note inserts and 1,000 tombstone
// records), in one transaction with one prepared statement each, on a Kelvo database file (WAL,
// foreign keys on). Prints the time in milliseconds. Usage: kelvo_merge_floor [projects] [details]
// [tombstones] [body bytes]
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/merge_floor_writes.h"

int main(int argc, char** argv) {
  using namespace kelvo::bench;
  const FloorShape shape{argc > 1 ? std::stoi(argv[1]) : 1000, argc > 2 ? std::stoi(argv[2]) : 9,
                         argc > 3 ? std::stoi(argv[3]) : 1000, argc > 4 ? std::stoi(argv[4]) : 120};
  char pattern[] = "/tmp/kelvo-merge-floor-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::filesystem::path home = pattern;
  setenv("XDG_DATA_HOME", pattern, 1);
  int status = 0;
  try {
    const auto db = open_plain(fresh_kelvo_database());
    const Times floor = merge_writes(db.get(), shape);
    std::printf(
        "SQLite floor, %d note inserts (bodies of %d bytes) + %d tombstone records in one "
        "transaction: %.0f ms (processor %.0f ms)\n",
        shape.projects * (shape.details + 1), shape.body_bytes, shape.tombstones, floor.wall_ms,
        floor.cpu_ms);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    status = 1;
  }
  std::filesystem::remove_all(home);
  return status;
}
