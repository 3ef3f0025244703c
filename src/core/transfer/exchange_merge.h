// The merge of another installation's exchange file into this database: the later `updatedAt`
// wins, the file's deletion records delete older local notes, and nothing is deleted for being
// absent. A record that is not of the kinds an export writes, that carries a time more than a day
// ahead, or whose note would end outside the two-level tree is refused and counted, and changes
// nothing here. All of it in one transaction (BEGIN IMMEDIATE … COMMIT): any failure rolls it
// back and leaves the database as it was.
//
// Threading: on the thread that serves `db` (the strand of the app's database), between the
// page's transactions; one merge at a time. The file is read on a thread of the merge's own,
// which has ended when the merge answers.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "core/base/result.h"
#include "core/transfer/exchange_file_reader.h"
#include "core/transfer/merge_progress.h"

namespace kelvo {

struct MergeSummary {
  std::uint64_t added = 0;
  std::uint64_t updated = 0;
  std::uint64_t deleted = 0;
  std::uint64_t skipped = 0;
  // Records of the file (notes and deletion records) that the merge did not take, all told, and
  // how many of them had each reason.
  std::uint64_t refused = 0;
  std::uint64_t bad_fields = 0;
  std::uint64_t outside_tree = 0;
  std::uint64_t from_future = 0;
};

// Merges the exchange file at `source` into the Kelvo database of `db`. `now` is the clock that
// the records' times must not pass by more than a day. Fails with the reader's texts
// (exchange_file_reader.h) or the engine's.
Result<MergeSummary> merge_exchange_file(sqlite3* db, const std::filesystem::path& source,
                                         MergeProgress& progress,
                                         std::chrono::system_clock::time_point now);

// The same for the file that `read` reads, called once for each pass over it: the first on a
// thread of its own, a second (rarely: for winners that the first kept nowhere) on the caller's,
// which must find the same file.
Result<MergeSummary> merge_exchange_reading(sqlite3* db, const ExchangeFileReading& read,
                                            MergeProgress& progress,
                                            std::chrono::system_clock::time_point now);

}  // namespace kelvo
