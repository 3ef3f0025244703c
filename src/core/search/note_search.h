// NoteSearch: search over the notes of one database connection, for the page's "plugin:search|…"
// requests. It owns the folded index of the notes (NoteIndex), built on the first request, and the
// matches of the last query, so that the page can fetch the results a screenful at a time.
//
// An answer of query(): {"total": N, "items": [...]}, the items from `offset` on, at most `limit`;
// each item {"id", "kind": "project" | "detail", "archived", "title": parts, "projectTitle": text
// or null, "excerpt": parts}, where parts are [{"text", "marked"}] (see marked_text.h).
//
// Threading: as NoteIndex: only on the thread serving the connection, between the page's
// transactions.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/search/note_index.h"
#include "core/search/text_fold.h"

namespace kelvo {

class NoteSearch {
 public:
  explicit NoteSearch(sqlite3* db);

  // Builds the index when it has not been built yet, or brings it up to date; answers null.
  Result<Json> prepare();
  Result<Json> query(std::string_view text, std::size_t offset, std::size_t limit);

 private:
  Json item(sqlite3_stmt* row, const std::vector<std::string>& words);

  sqlite3* db_;
  TextFold fold_;
  std::unique_ptr<NoteIndex> index_;  // on the heap: SQLite's hook holds its address
  // The last query's words and matches; forgotten whenever the index changes.
  std::vector<std::string> last_words_;
  std::vector<sqlite3_int64> last_matches_;
  bool has_last_ = false;
};

}  // namespace kelvo
