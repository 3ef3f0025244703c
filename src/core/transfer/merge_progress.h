// MergeProgress: how far the merge of an exchange file running now has come, for the page's
// merge_progress requests while it runs. The merge (one at a time: it runs on the strand of the
// app's database) writes it as records are read and applied; any thread reads it. Atomics only,
// so the merge never waits on a reader; a snapshot may mix counts of two moments a record apart.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace kelvo {

class MergeProgress {
 public:
  struct Snapshot {
    std::uint64_t done;                  // records of the file (notes and deletion records) done
    std::optional<std::uint64_t> total;  // the file's records, once it is read
  };

  // Marks a merge as running from its construction to its end.
  class Run {
   public:
    explicit Run(MergeProgress& progress) : progress_(progress) {
      progress_.total_.store(kUnknown, std::memory_order_relaxed);
      progress_.done_.store(0, std::memory_order_relaxed);
      progress_.running_.store(true, std::memory_order_release);
    }
    ~Run() { progress_.running_.store(false, std::memory_order_release); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    void advance(std::uint64_t records) {
      progress_.done_.fetch_add(records, std::memory_order_relaxed);
    }
    void read_all(std::uint64_t total) {
      progress_.total_.store(static_cast<std::int64_t>(total), std::memory_order_relaxed);
    }

   private:
    MergeProgress& progress_;
  };

  // Nothing when no merge runs.
  std::optional<Snapshot> snapshot() const {
    if (!running_.load(std::memory_order_acquire)) return std::nullopt;
    const std::int64_t total = total_.load(std::memory_order_relaxed);
    Snapshot now{done_.load(std::memory_order_relaxed), std::nullopt};
    if (total != kUnknown) now.total = static_cast<std::uint64_t>(total);
    return now;
  }

 private:
  static constexpr std::int64_t kUnknown = -1;

  std::atomic<bool> running_{false};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::int64_t> total_{kUnknown};
};

}  // namespace kelvo
