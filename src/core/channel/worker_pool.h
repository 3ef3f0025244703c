// WorkerPool: the worker threads that serve bridge and dialog requests. Tasks posted under the same
// key run one at a time in the order they were posted (one strand per key); tasks without a key run
// on any free worker. Any thread may post. The destructor drops the tasks still queued and waits
// for the running ones.
#pragma once

#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

class WorkerPool {
 public:
  explicit WorkerPool(std::size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void post(std::function<void()> task);
  void post_serial(std::string_view key, std::function<void()> task);
  // Every key that has been posted under so far.
  std::vector<std::string> keys() const;

 private:
  using Strand = asio::strand<asio::thread_pool::executor_type>;

  asio::thread_pool pool_;
  mutable std::mutex mutex_;
  std::map<std::string, Strand, std::less<>> strands_;  // guarded by mutex_
};

}  // namespace kelvo
