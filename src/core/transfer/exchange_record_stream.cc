/*
 * Passes records from a reader thread to one consumer, with one mutex and one condition variable
 * that both sides wait on. The sink gathers records into a vector and pushes it when full; next()
 * takes it out and later returns it as spent, and fresh_batch() gives it to the sink again, so the
 * vectors circulate. The verdict is stored after the last push, and its presence ends the waits of
 * the consumer. Abandoning the stream makes push() fail, and the sink turns that into an error for
 * the reading function.
 */
#include "core/transfer/exchange_record_stream.h"

#include <exception>
#include <utility>

namespace kelvo {

namespace {

// Records a batch carries, and batches the queue holds at most: with bodies of a kilobyte, a few
// megabytes of the file in all.
constexpr std::size_t kBatchRecords = 256;
constexpr std::size_t kQueuedBatches = 8;

constexpr char kAbandoned[] = "the merge stopped reading the file";

}  // namespace

class ExchangeRecordStream::QueueSink : public ExchangeRecordSink {
 public:
  explicit QueueSink(ExchangeRecordStream& stream) : stream_(stream) {}

  Result<void> note(std::variant<ExchangeNote, Refusal> note) override {
    if (auto* taken = std::get_if<ExchangeNote>(&note)) return add(std::move(*taken));
    return add(std::get<Refusal>(note));
  }
  Result<void> tombstone(std::variant<ExchangeTombstone, Refusal> tombstone) override {
    if (auto* taken = std::get_if<ExchangeTombstone>(&tombstone)) return add(std::move(*taken));
    return add(std::get<Refusal>(tombstone));
  }

  // Hands on what is left once the file is read.
  bool flush() { return batch_.empty() || stream_.push(std::exchange(batch_, {})); }

 private:
  Result<void> add(ExchangeRecord record) {
    if (batch_.empty()) batch_ = stream_.fresh_batch();
    batch_.push_back(std::move(record));
    // A full batch goes out at once: of 600 records, two batches of 256 leave here and the last 88
    // wait for the flush after the reading.
    if (batch_.size() < kBatchRecords || flush()) return {};
    return Error{kAbandoned};
  }

  ExchangeRecordStream& stream_;
  std::vector<ExchangeRecord> batch_;
};

ExchangeRecordStream::ExchangeRecordStream(const ExchangeFileReading& read_file, std::string latest)
    : reader_([this, &read_file, latest = std::move(latest)] {
        try {
          QueueSink sink(*this);
          Result<void> read = read_file(latest, sink);
          // The partial batch must be queued before close(), since next() takes an empty queue
          // with a verdict as the end.
          if (read && !sink.flush()) read = Error{kAbandoned};
          close(std::move(read));
        } catch (const std::exception& e) {  // out of memory
          close(Error{e.what()});
        }
      }) {}

ExchangeRecordStream::~ExchangeRecordStream() {
  {
    // Set under the lock, so that a reader between testing its condition and going to sleep cannot
    // miss the wake-up.
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

bool ExchangeRecordStream::next(std::vector<ExchangeRecord>& batch) {
  std::unique_lock lock(mutex_);
  // A vector that never held storage, as on the first call, has nothing to reuse.
  if (batch.capacity() > 0) spent_.push_back(std::move(batch));
  batch.clear();
  changed_.wait(lock, [this] { return !batches_.empty() || verdict_; });
  // After a failure, the records still queued would only be rolled back.
  if (batches_.empty() || (verdict_ && !verdict_->ok())) return false;
  batch = std::move(batches_.front());
  batches_.pop_front();
  lock.unlock();
  changed_.notify_all();
  return true;
}

Result<void> ExchangeRecordStream::verdict() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return verdict_.has_value(); });
  return *verdict_;
}

bool ExchangeRecordStream::push(std::vector<ExchangeRecord> batch) {
  std::unique_lock lock(mutex_);
  // A full queue holds the reader back here until next() takes a batch or the stream is destroyed.
  changed_.wait(lock, [this] { return batches_.size() < kQueuedBatches || abandoned_; });
  if (abandoned_) return false;
  batches_.push_back(std::move(batch));
  lock.unlock();
  changed_.notify_all();
  return true;
}

std::vector<ExchangeRecord> ExchangeRecordStream::fresh_batch() {
  std::vector<ExchangeRecord> batch;
  {
    std::lock_guard lock(mutex_);
    if (!spent_.empty()) {
      batch = std::move(spent_.back());
      spent_.pop_back();
    }
  }
  batch.clear();  // here, outside the lock
  batch.reserve(kBatchRecords);
  return batch;
}

void ExchangeRecordStream::close(Result<void> verdict) {
  {
    std::lock_guard lock(mutex_);
    verdict_ = std::move(verdict);
  }
  changed_.notify_all();
}

}  // namespace kelvo
