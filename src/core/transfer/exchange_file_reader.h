// Reads an exchange file and hands on each element of `notes` and of `tombstones`, checked
// (exchange_records.h), as soon as it is whole, so that a file of hundreds of megabytes is never
// held at once: the file is read in parts of a megabyte and parsed by nlohmann's SAX parser, which
// keeps no stack of its own, so any depth of nesting is safe.
//
// Any member order is accepted; a member repeated inside an element counts by its last value, as
// JSON.parse has it. The verdict on the document as a whole comes once it is read, in this order:
// a file that cannot be read or is not UTF-8 (the texts of read_text_file), text that is not JSON
// (the parser's own message; a byte-order mark is not skipped, and a file that ends half-way
// fails), then a document of another kind or version (kUnsupportedExchangeFile), then one without
// both arrays (kDamagedExchangeFile). A second `notes` or `tombstones` member fails at once as
// damaged: the elements of the first have been handed on already, and readers of JSON differ on
// which one counts.
//
// One thread: the sink is called on the caller's thread, in file order.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <variant>

#include "core/base/result.h"
#include "core/transfer/exchange_records.h"

namespace kelvo {

inline constexpr std::string_view kUnsupportedExchangeFile =
    "Wybrany plik nie jest obsługiwanym plikiem wymiany Kelvo.";
inline constexpr std::string_view kDamagedExchangeFile =
    "Plik wymiany Kelvo jest uszkodzony albo niekompletny.";

// Where the reader hands each element; a failure it answers stops the reading with that failure.
class ExchangeRecordSink {
 public:
  virtual ~ExchangeRecordSink() = default;
  virtual Result<void> note(std::variant<ExchangeNote, Refusal> note) = 0;
  virtual Result<void> tombstone(std::variant<ExchangeTombstone, Refusal> tombstone) = 0;
};

// How much of the file one read takes.
inline constexpr std::size_t kExchangeReadBytes = std::size_t{1} << 20;

// Reads the file at `source` into `sink`; `latest` is the latest time a record may carry
// (latest_accepted_time).
Result<void> read_exchange_file(const std::filesystem::path& source, std::string_view latest,
                                ExchangeRecordSink& sink);

// One whole reading of an exchange file, as read_exchange_file of one path makes it.
using ExchangeFileReading =
    std::function<Result<void>(std::string_view latest, ExchangeRecordSink& sink)>;

}  // namespace kelvo
