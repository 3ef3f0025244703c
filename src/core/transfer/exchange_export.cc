#include "core/transfer/exchange_export.h"

#include <cstdio>
#include <string_view>

#include "core/base/json.h"
#include "core/database/database_connection.h"
#include "core/database/sqlite_calls.h"
#include "core/transfer/text_files.h"

namespace kelvo {

namespace {

// The version of Kelvo that writes the file; no reader looks at it.
constexpr std::string_view kAppVersion = "0.1.0";

// How much text gathers before it goes to the file: few writes, and little held.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

constexpr const char* kNotesQuery =
    "SELECT id, parent_id, title, body, sort_order, status, created_at, updated_at, completed_at, "
    "archived_at FROM notes ORDER BY parent_id ASC, sort_order ASC, created_at ASC";
constexpr const char* kNoteMembers[] = {"id",          "parentId",  "title",     "body",
                                        "sortOrder",   "status",    "createdAt", "updatedAt",
                                        "completedAt", "archivedAt"};
constexpr const char* kTombstonesQuery =
    "SELECT note_id, deleted_at FROM sync_tombstones ORDER BY deleted_at ASC";
constexpr const char* kTombstoneMembers[] = {"noteId", "deletedAt"};

// The file's text on its way to the staged file.
class ExchangeFileOutput {
 public:
  explicit ExchangeFileOutput(TextFileWriter writer) : writer_(std::move(writer)) {}

  void add(std::string_view text) { pending_ += text; }

  // `record` as an element of one of the document's arrays: indented four spaces, its members six.
  // The dump escapes every line feed inside a text, so each one in it is the layout's own.
  void add_element(const Json& record) {
    pending_ += "    ";
    for (const char c : record.dump(2)) {
      pending_ += c;
      if (c == '\n') pending_ += "    ";
    }
  }

  Result<void> flush_if_full() { return pending_.size() < kFlushBytes ? Result<void>{} : flush(); }

  Result<void> finish() {
    if (auto flushed = flush(); !flushed) return flushed;
    return writer_.finish();
  }

 private:
  Result<void> flush() {
    auto appended = writer_.append(pending_);
    pending_.clear();
    return appended;
  }

  TextFileWriter writer_;
  std::string pending_;
};

// Writes each row of `query` as an element of an array, the array's brackets included.
template <std::size_t N>
Result<void> write_array(sqlite3* db, ExchangeFileOutput& output, const char* query,
                         const char* const (&members)[N]) {
  auto statement = prepare_statement(db, query);
  if (!statement) return Error{statement.error()};
  sqlite3_stmt* rows = statement.value().get();
  bool first = true;
  int stepped = SQLITE_ROW;
  while ((stepped = sqlite3_step(rows)) == SQLITE_ROW) {
    Json record = Json::object();
    for (std::size_t column = 0; column < N; ++column) {
      record[members[column]] = decode_cell(rows, static_cast<int>(column));
    }
    output.add(first ? "[\n" : ",\n");
    output.add_element(record);
    first = false;
    if (auto flushed = output.flush_if_full(); !flushed) return flushed;
  }
  if (stepped != SQLITE_DONE) return Error{sqlite_error_text(db)};
  output.add(first ? "[]" : "\n  ]");
  return {};
}

// Writes the whole text into `output`, not yet put in place.
Result<void> write_contents(sqlite3* db, ExchangeFileOutput& output,
                            const std::string& exported_at) {
  output.add("{\n  \"app\": \"Kelvo\",\n  \"schemaVersion\": 1,\n  \"appVersion\": ");
  output.add(Json(kAppVersion).dump());
  output.add(",\n  \"exportedAt\": ");
  output.add(Json(exported_at).dump());
  output.add(",\n  \"notes\": ");
  if (auto notes = write_array(db, output, kNotesQuery, kNoteMembers); !notes) return notes;
  output.add(",\n  \"tombstones\": ");
  if (auto tombstones = write_array(db, output, kTombstonesQuery, kTombstoneMembers); !tombstones) {
    return tombstones;
  }
  output.add("\n}");
  return {};
}

}  // namespace

std::string exchange_timestamp(std::chrono::system_clock::time_point exported_at) {
  using namespace std::chrono;
  const auto since_epoch = floor<milliseconds>(exported_at).time_since_epoch();
  const auto day = floor<days>(since_epoch);
  const year_month_day date{sys_days{day}};
  const hh_mm_ss time{since_epoch - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int{date.year()},
                unsigned{date.month()}, unsigned{date.day()},
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  return text;
}

Result<void> export_exchange_file(sqlite3* db, const std::filesystem::path& destination,
                                  std::chrono::system_clock::time_point exported_at) {
  auto writer = TextFileWriter::create(destination);
  if (!writer) return Error{writer.error()};
  ExchangeFileOutput output(std::move(writer).value());
  // One snapshot for the whole file: both lists as they stood at the first read. It only reads,
  // so ending it by a rollback loses nothing, and the file goes in place once it has ended.
  if (auto begun = exec_sql(db, "BEGIN"); !begun) return begun;
  auto written = write_contents(db, output, exchange_timestamp(exported_at));
  auto ended = exec_sql(db, "ROLLBACK");
  if (!written) return written;
  if (!ended) return ended;
  return output.finish();
}

}  // namespace kelvo
