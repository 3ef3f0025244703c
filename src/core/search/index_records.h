// The records of the search index: for each note what search lists it by and its folded text,
// packed one after another in one block of bytes (the index file, or the index's own memory for
// notes changed since the file was written). Nothing here owns memory.
//
// A record: rowid, sort_order, the hash of the raw title and body, the hash of the folded text (all
// 64-bit), the byte lengths of id, parent_id, created_at, updated_at, archived_at and the folded
// text (32-bit), the archived flag (one byte), then those texts in that order. Numbers are in the
// byte order of the machine, which is the only one to read them back: the file is a cache.
//
// The index file: kIndexFileMagic, the fold signature (64-bit), the count of records (64-bit), the
// byte length of the database's path and the path (UTF-8), then the records. A file whose
// header or any record does not parse, whose signature differs or that names another database is
// not used; a record is reused only when both its hashes still hold (index_build.h).
// Stateless; any thread.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

class TextFold;

inline constexpr std::string_view kIndexFileMagic = "KelvoIx1";

struct IndexRecord {
  sqlite3_int64 rowid = 0;
  sqlite3_int64 sort_order = 0;
  std::uint64_t raw_hash = 0;
  std::uint64_t folded_hash = 0;
  bool archived = false;
  std::string_view id;
  std::string_view parent_id;
  std::string_view created_at;
  std::string_view updated_at;
  std::string_view archived_at;
  std::string_view folded;  // title, a line feed, body
};

// The text of a column of `row` as it is stored (NULL: empty), valid until the row moves on.
std::string_view column_text(sqlite3_stmt* row, int column);

// The columns every reader of notes selects for a record, in this order.
inline constexpr char kRecordColumns[] =
    "rowid, id, parent_id, status, sort_order, created_at, updated_at, archived_at, title, body";

// The record of the row of kRecordColumns at `row`, its raw hash included, without its folded
// text; its texts point into the row.
IndexRecord record_from_row(sqlite3_stmt* row);
// The folded title, a line feed and the folded body of the row, into `out` (cleared first).
void fold_row_text(sqlite3_stmt* row, const TextFold& fold, std::string& out);

// Appends `record` to `out`, with its folded hash computed.
void append_record(const IndexRecord& record, std::string& out);

// The record at `offset` in `bytes` and where it ends, or nothing when it does not fit.
struct ParsedRecord {
  IndexRecord record;
  std::size_t end = 0;
};
std::optional<ParsedRecord> parse_record(std::string_view bytes, std::size_t offset);

// The file header for `database` (its path in UTF-8) and `count` records.
std::string index_file_header(std::string_view database, std::uint64_t count);
// Where the records of a file begin and how many there are, when `bytes` opens with a header of
// this program's fold and `database`.
struct IndexFileContents {
  std::size_t records_begin = 0;
  std::uint64_t count = 0;
};
std::optional<IndexFileContents> parse_index_file_header(std::string_view bytes,
                                                         std::string_view database);

}  // namespace kelvo
