#include "core/search/index_build.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "core/base/path_text.h"
#include "core/database/database_snapshot.h"
#include "core/search/text_hash.h"
#include "core/system/file_io.h"
#include "core/system/staged_file.h"

namespace kelvo {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kWriteChunk = std::size_t{1} << 20;

Error stopped() { return Error{"the search index build was stopped"}; }

// The records of an earlier index file of the same database, found by rowid.
class EarlierRecords {
 public:
  EarlierRecords(const fs::path& file, std::string_view database) {
    std::error_code missing;
    if (file.empty() || !fs::is_regular_file(file, missing)) return;
    auto mapped = MappedFile::open(file);
    if (!mapped) return;
    const std::string_view bytes = mapped.value().bytes();
    const auto contents = parse_index_file_header(bytes, database);
    if (!contents) return;
    std::size_t at = contents->records_begin;
    for (std::uint64_t i = 0; i < contents->count; ++i) {
      const auto parsed = parse_record(bytes, at);
      if (!parsed) return;
      offsets_.emplace_back(parsed->record.rowid, at);
      at = parsed->end;
    }
    // A file that goes on past its last record was not written by a whole build.
    if (at != bytes.size()) return;
    std::sort(offsets_.begin(), offsets_.end());
    file_.emplace(std::move(mapped).value());
  }

  // The folded text of the note when its record there was folded from the same raw text and has
  // not been damaged since.
  std::optional<std::string_view> folded(sqlite3_int64 rowid, std::uint64_t raw_hash) const {
    if (!file_) return std::nullopt;
    const auto found = std::lower_bound(offsets_.begin(), offsets_.end(),
                                        std::pair<sqlite3_int64, std::size_t>(rowid, 0));
    if (found == offsets_.end() || found->first != rowid) return std::nullopt;
    const auto parsed = parse_record(file_->bytes(), found->second);
    if (!parsed || parsed->record.raw_hash != raw_hash ||
        text_hash(parsed->record.folded) != parsed->record.folded_hash) {
      return std::nullopt;
    }
    return parsed->record.folded;
  }

  // Unmaps the file, so that the new one can take its name on every system.
  void release() {
    file_.reset();
    offsets_ = {};
  }

 private:
  std::optional<MappedFile> file_;
  std::vector<std::pair<sqlite3_int64, std::size_t>> offsets_;  // by rowid
};

// Where the records go: the staged index file through a buffer, or memory alone.
class RecordSink {
 public:
  // Into memory.
  explicit RecordSink(std::string header)
      : buffer_(std::move(header)), header_size_(buffer_.size()) {}

  // Into a new file staged at `index_file`.
  static Result<RecordSink> to_file(const fs::path& index_file, std::string header) {
    if (auto made = make_folders(index_file.parent_path()); !made) return Error{made.error()};
    // A build that was killed left its staged file; each is as large as the index.
    StagedFile::remove_abandoned(index_file.parent_path());
    auto staged = StagedFile::create(index_file);
    if (!staged) return Error{staged.error()};
    RecordSink sink(std::move(header));
    sink.out_.open(staged.value().path(), std::ios::binary | std::ios::trunc);
    if (!sink.out_) return Error{"the search index file could not be written"};
    sink.staged_.emplace(std::move(staged).value());
    sink.final_path_ = index_file;
    return sink;
  }

  std::uint64_t offset() const { return written_ + buffer_.size(); }

  Result<void> append(const IndexRecord& record) {
    append_record(record, buffer_);
    if (staged_ && buffer_.size() >= kWriteChunk) return flush();
    return {};
  }

  // The whole text, `header` (of the same size as the first one) in place of the first.
  Result<std::shared_ptr<const IndexText>> finish(std::string_view header) {
    auto text = std::make_shared<IndexText>();
    if (!staged_) {
      buffer_.replace(0, header_size_, header);
      buffer_.shrink_to_fit();
      text->memory = std::move(buffer_);
      return std::shared_ptr<const IndexText>(std::move(text));
    }
    if (auto flushed = flush(); !flushed) return Error{flushed.error()};
    out_.seekp(0);
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
    out_.close();
    if (!out_) return Error{"the search index file could not be written"};
    if (auto committed = staged_->commit(); !committed) return Error{committed.error()};
    auto mapped = MappedFile::open(final_path_);
    if (!mapped) return Error{mapped.error()};
    // Another program may have put a file of its own there meanwhile.
    if (mapped.value().bytes().size() != written_) {
      return Error{"the search index file changed while it was written"};
    }
    text->file.emplace(std::move(mapped).value());
    return std::shared_ptr<const IndexText>(std::move(text));
  }

 private:
  Result<void> flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    if (!out_) return Error{"the search index file could not be written"};
    written_ += buffer_.size();
    buffer_.clear();
    return {};
  }

  std::string buffer_;
  std::size_t header_size_ = 0;
  std::uint64_t written_ = 0;  // bytes of the file before buffer_
  std::optional<StagedFile> staged_;
  fs::path final_path_;
  std::ofstream out_;  // after staged_: closed first
};

Result<NoteIndex> build_into(sqlite3* db, std::string_view database, RecordSink sink,
                             EarlierRecords& earlier, const TextFold& fold,
                             const std::atomic<bool>& stop) {
  const std::string query = std::string("SELECT ") + kRecordColumns + " FROM notes";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, query.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  Statement rows(raw);
  std::vector<NoteIndex::Built> notes;
  std::string folded;
  int rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (stop.load(std::memory_order_relaxed)) return stopped();
    IndexRecord record = record_from_row(raw);
    if (auto kept = earlier.folded(record.rowid, record.raw_hash)) {
      record.folded = *kept;
    } else {
      fold_row_text(raw, fold, folded);
      record.folded = folded;
    }
    notes.push_back(NoteIndex::Built{record.rowid, sink.offset()});
    if (auto appended = sink.append(record); !appended) return Error{appended.error()};
  }
  if (rc != SQLITE_DONE) return Error{sqlite_error_text(db)};
  rows.reset();
  earlier.release();
  auto text = sink.finish(index_file_header(database, notes.size()));
  if (!text) return Error{text.error()};
  return NoteIndex(std::move(text).value(), std::move(notes));
}

}  // namespace

Result<NoteIndex> build_note_index(const fs::path& database, const fs::path& index_file,
                                   const TextFold& fold, const std::atomic<bool>& stop,
                                   Fallback fallback) {
  auto db = open_database_file(database, SQLITE_OPEN_READONLY);
  if (!db) return Error{db.error()};
  const std::string name = utf8_from_path(database);
  const std::string header = index_file_header(name, 0);
  // One read transaction for both tries, so a second one reads the same notes.
  if (sqlite3_exec(db.value().get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db.value().get())};
  }
  EarlierRecords earlier(index_file, name);
  if (!index_file.empty()) {
    auto sink = RecordSink::to_file(index_file, header);
    if (!sink && fallback == Fallback::none) return Error{sink.error()};
    if (sink) {
      auto built = build_into(db.value().get(), name, std::move(sink).value(), earlier, fold, stop);
      if (built || stop.load() || fallback == Fallback::none) return built;
    }
  }
  // A cache that cannot be written costs memory, never a search.
  return build_into(db.value().get(), name, RecordSink(header), earlier, fold, stop);
}

}  // namespace kelvo
