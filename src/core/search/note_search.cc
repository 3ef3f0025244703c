#include "core/search/note_search.h"

#include <algorithm>

#include "core/database/database_connection.h"
#include "core/search/marked_text.h"
#include "core/search/search_words.h"

namespace kelvo {

namespace {

constexpr char kItem[] =
    "SELECT n.id, n.parent_id, n.status, n.title, n.body, p.title FROM notes n LEFT JOIN notes p "
    "ON p.id = n.parent_id WHERE n.rowid = ?";

std::string_view text_column(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
              : std::string_view();
}

Json parts_json(const std::vector<TextPart>& parts) {
  Json list = Json::array();
  for (const TextPart& part : parts) list.push_back({{"text", part.text}, {"marked", part.marked}});
  return list;
}

// Runs `work` inside a savepoint, so that everything it reads comes from one snapshot of the file.
template <class Work>
Result<Json> in_one_snapshot(sqlite3* db, Work work) {
  if (sqlite3_exec(db, "SAVEPOINT search", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{sqlite_error_text(db)};
  }
  Result<Json> result = work();
  sqlite3_exec(db, "RELEASE search", nullptr, nullptr, nullptr);
  return result;
}

}  // namespace

NoteSearch::NoteSearch(sqlite3* db) : db_(db), index_(std::make_unique<NoteIndex>(db)) {}

Result<Json> NoteSearch::prepare() {
  return in_one_snapshot(db_, [&]() -> Result<Json> {
    auto refreshed = index_->refresh(fold_);
    if (!refreshed) return Error{refreshed.error()};
    if (refreshed.value()) has_last_ = false;
    return Json(nullptr);
  });
}

Result<Json> NoteSearch::query(std::string_view text, std::size_t offset, std::size_t limit) {
  return in_one_snapshot(db_, [&]() -> Result<Json> {
    auto refreshed = index_->refresh(fold_);
    if (!refreshed) return Error{refreshed.error()};
    std::vector<std::string> words = search_words(text, fold_);
    if (refreshed.value() || !has_last_ || words != last_words_) {
      last_matches_ = index_->matches(words);
      last_words_ = std::move(words);
      has_last_ = true;
    }
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, kItem, -1, &raw, nullptr) != SQLITE_OK) {
      return Error{sqlite_error_text(db_)};
    }
    Statement row(raw);
    Json items = Json::array();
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

Json NoteSearch::item(sqlite3_stmt* row, const std::vector<std::string>& words) {
  const std::string_view parent = text_column(row, 1);
  Json item = Json::object();
  item["id"] = std::string(text_column(row, 0));
  item["kind"] = parent.empty() ? "project" : "detail";
  item["archived"] = text_column(row, 2) == "archived";
  item["title"] = parts_json(marked_text(text_column(row, 3), words, fold_));
  item["projectTitle"] = sqlite3_column_type(row, 5) == SQLITE_NULL
                             ? Json(nullptr)
                             : Json(std::string(text_column(row, 5)));
  item["excerpt"] = parts_json(excerpt(text_column(row, 4), words, fold_));
  return item;
}

}  // namespace kelvo
