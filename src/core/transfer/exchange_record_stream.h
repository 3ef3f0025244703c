// ExchangeRecordStream: the records of an exchange file, read and checked on a thread of their
// own while the caller applies the records read before, so that parsing the file overlaps with
// writing it. The reader hands the records over in batches through a small bounded queue, so that
// only a few batches of the file are ever held, however large it is.
//
// Threading: one consumer thread calls next() until it answers nothing, then verdict(). Either
// side's failure stops both: a failed read ends the stream (verdict() tells why), and destroying
// the stream early (the consumer failed) stops the reader and waits for it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "core/base/result.h"
#include "core/transfer/exchange_file_reader.h"
#include "core/transfer/exchange_records.h"

namespace kelvo {

// A record of the file: a note, a deletion record, or either refused.
using ExchangeRecord = std::variant<ExchangeNote, ExchangeTombstone, Refusal>;

class ExchangeRecordStream {
 public:
  // Starts reading the file by `read` (which must outlive the stream); `latest` as for
  // read_exchange_file.
  ExchangeRecordStream(const ExchangeFileReading& read, std::string latest);
  ~ExchangeRecordStream();
  ExchangeRecordStream(const ExchangeRecordStream&) = delete;
  ExchangeRecordStream& operator=(const ExchangeRecordStream&) = delete;

  // Replaces `batch` (spent: it goes back to the reader, which frees its records and reuses it,
  // so that the records are made and freed on one thread) with the next batch of records in file
  // order, waiting for the reader; false once the file is read or its reading failed.
  bool next(std::vector<ExchangeRecord>& batch);
  // Once next() has answered nothing: whether the whole file was read and is an exchange file.
  Result<void> verdict();

 private:
  class QueueSink;

  // The reader's side: false once the consumer is gone.
  bool push(std::vector<ExchangeRecord> batch);
  // An empty batch to fill, one the consumer gave back if there is one.
  std::vector<ExchangeRecord> fresh_batch();
  void close(Result<void> verdict);

  std::mutex mutex_;
  std::condition_variable changed_;
  // State below is protected by mutex_.
  std::deque<std::vector<ExchangeRecord>> batches_;
  std::vector<std::vector<ExchangeRecord>> spent_;
  std::optional<Result<void>> verdict_;  // set when the reader is done
  bool abandoned_ = false;               // the consumer stopped early
  std::thread reader_;                   // last member: started once the rest is ready
};

}  // namespace kelvo
