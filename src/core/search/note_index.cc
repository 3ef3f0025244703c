#include "core/search/note_index.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "core/database/database_connection.h"
#include "core/search/find_bytes.h"

namespace kelvo {

namespace {

constexpr char kRows[] =
    "SELECT rowid, id, parent_id, status, sort_order, created_at, updated_at, archived_at, title, "
    "body FROM notes";
constexpr char kRow[] =
    "SELECT rowid, id, parent_id, status, sort_order, created_at, updated_at, archived_at, title, "
    "body FROM notes WHERE rowid = ?";

std::string text_column(sqlite3_stmt* statement, int column) {
  const auto* text = sqlite3_column_text(statement, column);
  if (!text) return {};
  return {reinterpret_cast<const char*>(text),
          static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

Result<Statement> prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  return Statement(raw);
}

bool holds_every_word(std::string_view text, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    return find_bytes(text, word) != std::string_view::npos;
  });
}

}  // namespace

NoteIndex::NoteIndex(sqlite3* db) : db_(db) {
  sqlite3_update_hook(db_, &NoteIndex::on_update, this);
}

NoteIndex::~NoteIndex() { sqlite3_update_hook(db_, nullptr, nullptr); }

void NoteIndex::on_update(void* self, int /*operation*/, const char* database, const char* table,
                          sqlite3_int64 rowid) {
  if (std::string_view(database) == "main" && std::string_view(table) == "notes") {
    static_cast<NoteIndex*>(self)->changed_.insert(rowid);
  }
}

Result<std::int64_t> NoteIndex::data_version() {
  auto statement = prepare(db_, "PRAGMA data_version");
  if (!statement) return Error{statement.error()};
  if (sqlite3_step(statement.value().get()) != SQLITE_ROW) return Error{sqlite_error_text(db_)};
  return static_cast<std::int64_t>(sqlite3_column_int64(statement.value().get(), 0));
}

Result<bool> NoteIndex::refresh(const TextFold& fold) {
  auto version = data_version();
  if (!version) return Error{version.error()};
  if (!built_ || version.value() != data_version_) {
    // The rows are read after the version, so a commit in between only makes the next refresh
    // rebuild again.
    if (auto rebuilt = rebuild(fold); !rebuilt) return Error{rebuilt.error()};
    data_version_ = version.value();
    built_ = true;
  } else if (changed_.empty()) {
    return false;
  } else if (auto reread = reread_changed(fold); !reread) {
    return Error{reread.error()};
  }
  if (order_stale_) sort();
  return true;
}

namespace {

// Fills an entry from a row of kRows or kRow.
template <class Entry>
Entry entry_from_row(sqlite3_stmt* row, const TextFold& fold) {
  Entry entry;
  entry.rowid = sqlite3_column_int64(row, 0);
  entry.id = text_column(row, 1);
  entry.parent_id = text_column(row, 2);
  entry.archived = text_column(row, 3) == "archived";
  entry.sort_order = sqlite3_column_int64(row, 4);
  entry.created_at = text_column(row, 5);
  entry.updated_at = text_column(row, 6);
  entry.archived_at = text_column(row, 7);
  const auto* title = reinterpret_cast<const char*>(sqlite3_column_text(row, 8));
  const auto* body = reinterpret_cast<const char*>(sqlite3_column_text(row, 9));
  fold.append(title
                  ? std::string_view(title, static_cast<std::size_t>(sqlite3_column_bytes(row, 8)))
                  : std::string_view(),
              entry.folded);
  entry.folded.push_back('\n');
  fold.append(body ? std::string_view(body, static_cast<std::size_t>(sqlite3_column_bytes(row, 9)))
                   : std::string_view(),
              entry.folded);
  entry.folded.shrink_to_fit();
  return entry;
}

}  // namespace

Result<void> NoteIndex::rebuild(const TextFold& fold) {
  auto rows = prepare(db_, kRows);
  if (!rows) return Error{rows.error()};
  changed_.clear();
  entries_.clear();
  by_rowid_.clear();
  order_stale_ = true;
  int rc;
  while ((rc = sqlite3_step(rows.value().get())) == SQLITE_ROW) {
    put(entry_from_row<Entry>(rows.value().get(), fold));
  }
  if (rc != SQLITE_DONE) return Error{sqlite_error_text(db_)};
  return {};
}

Result<void> NoteIndex::reread_changed(const TextFold& fold) {
  auto row = prepare(db_, kRow);
  if (!row) return Error{row.error()};
  for (const sqlite3_int64 rowid : changed_) {
    sqlite3_stmt* statement = row.value().get();
    sqlite3_reset(statement);
    sqlite3_bind_int64(statement, 1, rowid);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      put(entry_from_row<Entry>(statement, fold));
    } else if (rc == SQLITE_DONE) {
      remove(rowid);
    } else {
      return Error{sqlite_error_text(db_)};
    }
  }
  changed_.clear();
  return {};
}

void NoteIndex::put(Entry entry) {
  if (auto found = by_rowid_.find(entry.rowid); found != by_rowid_.end()) {
    Entry& old = entries_[found->second];
    // Most changes are edits of a text, which leave the order as it is.
    const auto place = [](const Entry& e) {
      return std::tie(e.id, e.parent_id, e.archived, e.sort_order, e.created_at);
    };
    const auto archive_place = [](const Entry& e) { return std::tie(e.archived_at, e.updated_at); };
    order_stale_ = order_stale_ || place(old) != place(entry) ||
                   (entry.archived && archive_place(old) != archive_place(entry));
    old = std::move(entry);
    return;
  }
  by_rowid_.emplace(entry.rowid, entries_.size());
  entries_.push_back(std::move(entry));
  order_stale_ = true;
}

void NoteIndex::remove(sqlite3_int64 rowid) {
  const auto found = by_rowid_.find(rowid);
  if (found == by_rowid_.end()) return;
  const std::size_t at = found->second;
  by_rowid_.erase(found);
  if (at + 1 != entries_.size()) {
    entries_[at] = std::move(entries_.back());
    by_rowid_[entries_[at].rowid] = at;
  }
  entries_.pop_back();
  order_stale_ = true;
}

// The page's listings sort by the same keys, ties by id as here (ui/src/store/note-session.ts);
// ui/src/store/listing-order.test.ts fails when the two orders part.
void NoteIndex::sort() {
  std::unordered_map<std::string_view, std::size_t> by_id;
  by_id.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) by_id.emplace(entries_[i].id, i);
  // A detail sorts under its project; one whose project is missing or archived sorts as a project.
  const auto project_of = [&](const Entry& e) -> const Entry& {
    if (e.parent_id.empty()) return e;
    const auto parent = by_id.find(e.parent_id);
    if (parent == by_id.end() || entries_[parent->second].archived) return e;
    return entries_[parent->second];
  };
  using Key = std::tuple<sqlite3_int64, std::string_view, std::string_view, bool, sqlite3_int64,
                         std::string_view, std::string_view>;
  std::vector<Key> keys;
  keys.reserve(entries_.size());
  for (const Entry& e : entries_) {
    const Entry& project = project_of(e);
    keys.emplace_back(project.sort_order, project.created_at, project.id, &project != &e,
                      e.sort_order, e.created_at, e.id);
  }
  order_.resize(entries_.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Entry& x = entries_[a];
    const Entry& y = entries_[b];
    if (x.archived != y.archived) return y.archived;
    if (x.archived) {
      return std::tie(y.archived_at, y.updated_at, x.id) <
             std::tie(x.archived_at, x.updated_at, y.id);
    }
    return keys[a] < keys[b];
  });
  order_stale_ = false;
}

std::vector<sqlite3_int64> NoteIndex::matches(const std::vector<std::string>& words) const {
  std::vector<sqlite3_int64> found;
  if (words.empty()) return found;
  for (const std::uint32_t i : order_) {
    if (holds_every_word(entries_[i].folded, words)) found.push_back(entries_[i].rowid);
  }
  return found;
}

}  // namespace kelvo
