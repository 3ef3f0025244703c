/*
 * Answers text queries over the notes in pages, from a folded index that is brought in step with
 * the database first. prepare() and query() open a savepoint and run refresh(), which waits for a
 * first build, swaps in a finished one or reads changed rows again; query() then matches the words
 * and loads just the rows of the page asked for. The update hook fills two sets of rowids, one
 * owed to the index in use and one to the index being built, and the second replaces the first
 * when that build is taken over.
 */
#include "core/search/note_search.h"

#include <algorithm>
#include <chrono>

#include "core/base/path_text.h"
#include "core/database/database_connection.h"
#include "core/search/index_build.h"
#include "core/search/marked_text.h"
#include "core/search/search_words.h"
#include "core/system/free_memory.h"
#include "core/system/thread_priority.h"

namespace kelvo {

namespace {

// Changed notes that are always read again, however small the index: a page's edits come to far
// fewer between two searches.
constexpr std::size_t kFewChanges = 4096;

// item() reads these columns by position, so the two change together. The LEFT JOIN keeps notes
// without a parent row.
constexpr char kItem[] =
    "SELECT n.id, n.parent_id, n.status, n.title, n.body, p.title FROM notes n LEFT JOIN notes p "
    "ON p.id = n.parent_id WHERE n.rowid = ?";

Json parts_json(const std::vector<TextPart>& parts) {
  Json list = Json::array();
  for (const TextPart& part : parts) list.push_back({{"text", part.text}, {"marked", part.marked}});
  return list;
}

Result<Statement> prepare_statement(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  return Statement(raw);
}

// Runs `work` inside a savepoint, so that everything it reads comes from one snapshot of the file.
template <class Work>
Result<Json> in_one_snapshot(sqlite3* db, Work work) {
  if (sqlite3_exec(db, "SAVEPOINT search", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  Result<Json> result = work();
  // Released after a failure too: a savepoint left open would keep the connection in its
  // transaction and hold later searches to the old snapshot.
  sqlite3_exec(db, "RELEASE search", nullptr, nullptr, nullptr);
  return result;
}

std::filesystem::path file_of(sqlite3* db) {
  const char* name = sqlite3_db_filename(db, "main");
  return name ? path_from_utf8(name) : std::filesystem::path();
}

}  // namespace

NoteSearch::NoteSearch(sqlite3* db, std::filesystem::path index_file)
    : db_(db), database_(file_of(db)), index_file_(std::move(index_file)) {
  sqlite3_update_hook(db_, &NoteSearch::on_update, this);
}

// The build goes first because its thread reads members of this object; the hook is cleared
// because SQLite holds a bare pointer to it.
NoteSearch::~NoteSearch() {
  drop_build();
  sqlite3_update_hook(db_, nullptr, nullptr);
}

// SQLite calls this in the middle of a write, when the connection must not be used, so it just
// notes rowids for refresh() to read later.
void NoteSearch::on_update(void* self, int /*operation*/, const char* database, const char* table,
                           sqlite3_int64 rowid) {
  if (std::string_view(database) != "main" || std::string_view(table) != "notes") return;
  auto* search = static_cast<NoteSearch*>(self);
  if (search->index_) {
    search->changed_.insert(rowid);
    if (search->too_many_changes(search->changed_.size())) {
      search->index_.reset();
      search->changed_ = {};
    }
  }
  // The build is marked rather than dropped here, since dropping waits for its thread and would
  // hold up the write.
  if (search->build_ && !search->build_->outrun) {
    search->changed_since_build_.insert(rowid);
    if (search->too_many_changes(search->changed_since_build_.size())) {
      search->build_->outrun = true;
      search->changed_since_build_ = {};
    }
  }
}

// With 80,000 notes indexed the limit is 10,000 changes; with 20,000 an eighth is 2,500, so
// kFewChanges applies, as it does while there is no index.
bool NoteSearch::too_many_changes(std::size_t changes) const {
  return changes > std::max(kFewChanges, index_ ? index_->size() / 8 : 0);
}

// The flag is lowered only after the wait: sooner, the old thread could miss it; left up, it would
// stop the next build too.
void NoteSearch::drop_build() {
  stop_ = true;
  build_.reset();  // waits for its thread
  stop_ = false;
}

// SQLite leaves this number unchanged for the connection's own commits, so those have to come from
// the update hook.
Result<std::int64_t> NoteSearch::data_version() {
  auto statement = prepare_statement(db_, "PRAGMA data_version");
  if (!statement) return Error{statement.error()};
  if (sqlite3_step(statement.value().get()) != SQLITE_ROW) return Error{sqlite_error_text(db_)};
  return static_cast<std::int64_t>(sqlite3_column_int64(statement.value().get(), 0));
}

// Callers make sure that build_ is empty: replacing a running build would wait for its thread
// without telling it to stop.
void NoteSearch::start_build(std::int64_t data_version) {
  // A build that only replaces an index still current should not trade its file for memory.
  const Fallback fallback =
      index_ && index_version_ == data_version ? Fallback::none : Fallback::in_memory;
  changed_since_build_.clear();
  build_.emplace(Build{data_version, std::async(std::launch::async, [this, fallback] {
                         lower_thread_priority();
                         Result<NoteIndex> built =
                             build_note_index(database_, index_file_, fold_, stop_, fallback);
                         return_free_memory();
                         return built;
                       })});
}

Result<Json> NoteSearch::warm_up() {
  auto version = data_version();
  if (!version) return Error{version.error()};
  const bool current = index_ && index_version_ == version.value();
  if (build_ && build_->outrun) drop_build();
  if (!current && !build_) start_build(version.value());
  return Json(nullptr);
}

// Each pass takes one step and then looks at the state afresh. With no index and no build, the
// first pass starts a build, the second waits for it and takes it over if the version still fits,
// and the third reads rows changed meanwhile and returns true.
Result<bool> NoteSearch::refresh() {
  bool changed = false;
  for (;;) {
    auto version = data_version();
    if (!version) return Error{version.error()};
    const bool current = index_ && index_version_ == version.value();
    if (build_ && build_->outrun) {
      drop_build();
      continue;
    }
    const bool build_done =
        build_ && build_->index.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (build_ && (!current || build_done)) {
      // Without a current index there is nothing to answer from but the build's.
      const std::int64_t built_at = build_->data_version;
      Result<NoteIndex> built = build_->index.get();
      build_.reset();
      if (!built) {
        if (!current) return Error{built.error()};
        // The index in use is still right; the next try waits for twice the changes.
        rebuild_overlay_bytes_ *= 2;
        continue;
      }
      // A commit by another connection after the build started may be missing from it.
      if (built_at != version.value()) continue;
      index_.emplace(std::move(built).value());
      index_version_ = built_at;
      // What changed before the build started was committed by then, so the build has it.
      changed_ = std::move(changed_since_build_);
      // A moved-from set may still hold anything, so it is emptied explicitly.
      changed_since_build_.clear();
      changed = true;
      continue;
    }
    if (!current) {
      start_build(version.value());
      continue;
    }
    if (!changed_.empty()) {
      // The rowids are forgotten only once all are read; after an error they stay, and reading a
      // row twice does no harm.
      if (auto read = read_again(changed_); !read) return Error{read.error()};
      changed_.clear();
      changed = true;
    }
    // A text of 80 MiB allows 10 MiB of overlay before a rebuild, a small one the floor in
    // rebuild_overlay_bytes_. This search does not wait for it.
    if (!build_ &&
        index_->overlay_bytes() > std::max(rebuild_overlay_bytes_, index_->text_bytes() / 8)) {
      start_build(version.value());
    }
    return changed;
  }
}

// Rows are read as they stand now, so a rowid from a write that was rolled back just gets its old
// record again, or a removal that finds nothing.
Result<void> NoteSearch::read_again(const std::unordered_set<sqlite3_int64>& rowids) {
  auto row = prepare_statement(
      db_, std::string("SELECT ") + kRecordColumns + " FROM notes WHERE rowid = ?");
  if (!row) return Error{row.error()};
  sqlite3_stmt* statement = row.value().get();
  std::string folded;
  for (const sqlite3_int64 rowid : rowids) {
    sqlite3_reset(statement);
    sqlite3_bind_int64(statement, 1, rowid);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      IndexRecord record = record_from_row(statement);
      fold_row_text(statement, fold_, folded);
      record.folded = folded;
      index_->put(record);
    } else if (rc == SQLITE_DONE) {
      index_->remove(rowid);
    } else {
      return Error{sqlite_error_text(db_)};
    }
  }
  return {};
}

Result<Json> NoteSearch::prepare() {
  return in_one_snapshot(db_, [&]() -> Result<Json> {
    auto refreshed = refresh();
    if (!refreshed) return Error{refreshed.error()};
    // query() sees only what its own refresh() reports, so a change taken in here must discard the
    // matches now.
    if (refreshed.value()) has_last_ = false;
    return Json(nullptr);
  });
}

Result<Json> NoteSearch::query(std::string_view text, std::size_t offset, std::size_t limit) {
  return in_one_snapshot(db_, [&]() -> Result<Json> {
    auto refreshed = refresh();
    if (!refreshed) return Error{refreshed.error()};
    std::vector<std::string> words = search_words(text, fold_);
    // Later pages of one query reuse the matches. The words come sorted, so "foo bar" and "bar
    // foo" share them.
    if (refreshed.value() || !has_last_ || words != last_words_) {
      last_matches_ = index_->matches(words);
      last_words_ = std::move(words);
      has_last_ = true;
    }
    auto prepared = prepare_statement(db_, kItem);
    if (!prepared) return Error{prepared.error()};
    sqlite3_stmt* raw = prepared.value().get();
    Json items = Json::array();
    // Clamped so that nothing wraps: of 50 matches, offset 40 with limit 20 gives 40 to 50, and
    // offset 60 gives an empty page.
    const std::size_t begin = std::min(offset, last_matches_.size());
    const std::size_t end = begin + std::min(limit, last_matches_.size() - begin);
    for (std::size_t i = begin; i < end; ++i) {
      sqlite3_reset(raw);
      sqlite3_bind_int64(raw, 1, last_matches_[i]);
      const int rc = sqlite3_step(raw);
      if (rc == SQLITE_DONE) continue;
      if (rc != SQLITE_ROW) return Error{sqlite_error_text(db_)};
      items.push_back(item(raw, last_words_));
    }
    Json answer = Json::object();
    answer["total"] = last_matches_.size();
    answer["items"] = std::move(items);
    return answer;
  });
}

// The kind follows from parent_id alone: a detail whose project row is gone stays a detail, with a
// null projectTitle.
Json NoteSearch::item(sqlite3_stmt* row, const std::vector<std::string>& words) {
  const std::string_view parent = column_text(row, 1);
  Json item = Json::object();
  item["id"] = std::string(column_text(row, 0));
  item["kind"] = parent.empty() ? "project" : "detail";
  item["archived"] = column_text(row, 2) == "archived";
  item["title"] = parts_json(marked_text(column_text(row, 3), words, fold_));
  item["projectTitle"] = sqlite3_column_type(row, 5) == SQLITE_NULL
                             ? Json(nullptr)
                             : Json(std::string(column_text(row, 5)));
  item["excerpt"] = parts_json(excerpt(column_text(row, 4), words, fold_));
  return item;
}

}  // namespace kelvo
