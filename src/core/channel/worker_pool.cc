#include "core/channel/worker_pool.h"

#include <asio/post.hpp>

namespace kelvo {

WorkerPool::WorkerPool(std::size_t threads) : pool_(threads) {}

// Queued tasks are abandoned (the program is ending); running ones are waited for.
WorkerPool::~WorkerPool() {
  pool_.stop();
  pool_.join();
}

void WorkerPool::post(std::function<void()> task) { asio::post(pool_, std::move(task)); }

void WorkerPool::post_serial(std::string_view key, std::function<void()> task) {
  std::unique_lock lock(mutex_);
  auto found = strands_.find(key);
  if (found == strands_.end()) {
    found = strands_.emplace(std::string(key), asio::make_strand(pool_.get_executor())).first;
  }
  Strand strand = found->second;
  // Posting under the lock keeps the order of two threads posting to the same key.
  asio::post(strand, std::move(task));
}

std::vector<std::string> WorkerPool::keys() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> keys;
  for (const auto& [key, strand] : strands_) keys.push_back(key);
  return keys;
}

}  // namespace kelvo
