/*
 * Packs note rows into records and reads them back out of a block of bytes. When writing,
 * record_from_row takes the stored columns, the caller supplies the folded text, and append_record
 * lays the record out; when reading, parse_index_file_header gives the first offset and each
 * ParsedRecord's end is the offset of the next. The texts of a record are views into the row or
 * the block, so that source must outlive them. Writer and parser share one fixed layout and have
 * to change together.
 */
#include "core/search/index_records.h"

#include <cstring>
#include <limits>

#include "core/search/text_fold.h"
#include "core/search/text_hash.h"
#include "core/search/unicode_tables.h"

namespace kelvo {

namespace {

// Four 64-bit numbers, six 32-bit lengths and the flag: 32 + 24 + 1 = 57 bytes before the texts.
constexpr std::size_t kFixedBytes = 4 * 8 + 6 * 4 + 1;

template <class Number>
void put(std::string& out, Number value) {
  char bytes[sizeof(Number)];
  std::memcpy(bytes, &value, sizeof(Number));
  out.append(bytes, sizeof(Number));
}

// Copies the bytes out instead of casting the pointer, since records of varying length leave
// numbers at unaligned addresses. The caller has checked that enough bytes remain.
template <class Number>
Number get(const char* at) {
  Number value;
  std::memcpy(&value, at, sizeof(Number));
  return value;
}

// What a change of the Unicode tables (a build with another ICU) would fold differently.
std::uint64_t fold_signature() {
  // Computed on the first call and kept; each table's hash is fed into the next, so a change in
  // any of the three tables alters the result.
  static const std::uint64_t signature = [] {
    const auto bytes_of = [](auto span) {
      return std::string_view(reinterpret_cast<const char*>(span.data()), span.size_bytes());
    };
    std::uint64_t h = text_hash(bytes_of(unicode_tables::folded_code_points));
    h = text_hash(bytes_of(unicode_tables::fold_ends), h);
    return text_hash(unicode_tables::fold_texts, h);
  }();
  return signature;
}

// The hash of the title and body of a row of kRecordColumns.
std::uint64_t raw_hash_of_row(sqlite3_stmt* row) {
  // The title's length goes in with it, so that no text moved from the title to the body hashes
  // alike.
  const std::string_view title = column_text(row, 8);
  return text_hash(column_text(row, 9), text_hash(title, title.size()));
}

}  // namespace

std::string_view column_text(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  // The byte count is asked for after sqlite3_column_text, so it measures the UTF-8 form that call
  // produced.
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
              : std::string_view();
}

IndexRecord record_from_row(sqlite3_stmt* row) {
  IndexRecord record;
  record.rowid = sqlite3_column_int64(row, 0);
  record.id = column_text(row, 1);
  record.parent_id = column_text(row, 2);
  record.archived = column_text(row, 3) == "archived";
  record.sort_order = sqlite3_column_int64(row, 4);
  record.created_at = column_text(row, 5);
  record.updated_at = column_text(row, 6);
  record.archived_at = column_text(row, 7);
  record.raw_hash = raw_hash_of_row(row);
  return record;
}

// Reuses the caller's buffer from row to row; a record whose folded text points into `out` must be
// appended before the next call.
void fold_row_text(sqlite3_stmt* row, const TextFold& fold, std::string& out) {
  out.clear();
  fold.append(column_text(row, 8), out);
  out.push_back('\n');
  fold.append(column_text(row, 9), out);
}

void append_record(const IndexRecord& record, std::string& out) {
  put(out, record.rowid);
  put(out, record.sort_order);
  put(out, record.raw_hash);
  // Hashed from the text itself; record.folded_hash is not read here, and record_from_row leaves
  // it at zero.
  put(out, text_hash(record.folded));
  for (const std::string_view text : {record.id, record.parent_id, record.created_at,
                                      record.updated_at, record.archived_at, record.folded}) {
    put(out, static_cast<std::uint32_t>(text.size()));
  }
  out.push_back(record.archived ? 1 : 0);
  for (const std::string_view text : {record.id, record.parent_id, record.created_at,
                                      record.updated_at, record.archived_at, record.folded}) {
    out.append(text);
  }
}

std::optional<ParsedRecord> parse_record(std::string_view bytes, std::size_t offset) {
  // The offset is compared first, because the unsigned subtraction after it would wrap around for
  // an offset past the end.
  if (offset > bytes.size() || bytes.size() - offset < kFixedBytes) return std::nullopt;
  const char* at = bytes.data() + offset;
  ParsedRecord parsed;
  IndexRecord& record = parsed.record;
  record.rowid = get<sqlite3_int64>(at);
  record.sort_order = get<sqlite3_int64>(at + 8);
  record.raw_hash = get<std::uint64_t>(at + 16);
  record.folded_hash = get<std::uint64_t>(at + 24);
  std::uint32_t lengths[6];
  // Summed in 64 bits, so six lengths near the 32-bit limit cannot wrap to a small total and slip
  // past the size check below.
  std::uint64_t total = 0;
  for (int i = 0; i < 6; ++i) {
    lengths[i] = get<std::uint32_t>(at + 32 + 4 * i);
    total += lengths[i];
  }
  const char flag = at[56];
  if (flag != 0 && flag != 1) return std::nullopt;
  record.archived = flag == 1;
  if (total > bytes.size() - offset - kFixedBytes) return std::nullopt;
  const char* text = at + kFixedBytes;
  std::string_view* fields[6] = {&record.id,         &record.parent_id,   &record.created_at,
                                 &record.updated_at, &record.archived_at, &record.folded};
  for (int i = 0; i < 6; ++i) {
    *fields[i] = std::string_view(text, lengths[i]);
    text += lengths[i];
  }
  // Lengths 3, 0, 20, 20, 0 and 5 total 48, so a record at offset 100 ends at 100 + 57 + 48 = 205.
  parsed.end = offset + kFixedBytes + static_cast<std::size_t>(total);
  return parsed;
}

// The size depends on the path alone, not on `count`, so a header written with a count of 0 can
// later be overwritten in place by one with the real count.
std::string index_file_header(std::string_view database, std::uint64_t count) {
  std::string header(kIndexFileMagic);
  put(header, fold_signature());
  put(header, count);
  put(header, static_cast<std::uint32_t>(database.size()));
  header.append(database);
  return header;
}

std::optional<IndexFileContents> parse_index_file_header(std::string_view bytes,
                                                         std::string_view database) {
  const std::size_t fixed = kIndexFileMagic.size() + 8 + 8 + 4;
  if (bytes.size() < fixed || bytes.substr(0, kIndexFileMagic.size()) != kIndexFileMagic) {
    return std::nullopt;
  }
  const char* at = bytes.data() + kIndexFileMagic.size();
  if (get<std::uint64_t>(at) != fold_signature()) return std::nullopt;
  IndexFileContents contents;
  contents.count = get<std::uint64_t>(at + 8);
  const auto path_size = get<std::uint32_t>(at + 16);
  if (path_size > bytes.size() - fixed || bytes.substr(fixed, path_size) != database) {
    return std::nullopt;
  }
  // The fixed part is 8 + 8 + 8 + 4 = 28 bytes, so with a path of 10 bytes the records begin at
  // 38. The count is passed on unchecked against the file's size; the caller finds a shortfall
  // when parse_record returns nothing.
  contents.records_begin = fixed + path_size;
  return contents;
}

}  // namespace kelvo
