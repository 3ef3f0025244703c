// NoteSearch: search over the notes of one database connection, for the page's "plugin:search|…"
// requests. It keeps the folded index of the notes (NoteIndex) and the matches of the last query,
// so that the page can fetch the results a screenful at a time.
//
// The index is built in the background (build_note_index, on a thread of its own at a low
// priority, through a connection of its own), when the page asks for it ahead (warm_up) or at the
// latest when the first search needs it; a search that comes before it is done waits for it, so it
// never answers from notes that are not all there. After that the index is kept fresh per change:
// SQLite's update hook names every row of `notes` that this connection writes, and the next search
// reads those rows again. A commit by any other connection or process shows in PRAGMA
// data_version, and the index is then built anew (the search waits). Once the notes changed since
// the build weigh much beside it, the index is built anew in the background; once they are many
// (an eighth of the index, and more than a page's edits come to), it is dropped at once and built
// anew, rather than reading them all into memory first.
//
// An answer of query(): {"total": N, "items": [...]}, the items from `offset` on, at most `limit`;
// each item {"id", "kind": "project" | "detail", "archived", "title": parts, "projectTitle": text
// or null, "excerpt": parts}, where parts are [{"text", "marked"}] (see marked_text.h).
//
// Threading: only on the thread serving the connection, and warm_up(), prepare() and query()
// between the page's transactions, so that they see committed notes only. The destructor stops a
// build still running and waits for it.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/search/note_index.h"
#include "core/search/text_fold.h"

namespace kelvo {

class NoteSearch {
 public:
  // `index_file`: the index's file in the user's cache folder (index_build.h), or empty to hold
  // the index in memory.
  NoteSearch(sqlite3* db, std::filesystem::path index_file);
  ~NoteSearch();
  NoteSearch(const NoteSearch&) = delete;
  NoteSearch& operator=(const NoteSearch&) = delete;

  // Starts building the index in the background unless it is there or on its way; answers null
  // at once.
  Result<Json> warm_up();
  // Waits for the index (building it when nothing has) and brings it up to date; answers null.
  Result<Json> prepare();
  Result<Json> query(std::string_view text, std::size_t offset, std::size_t limit);

 private:
  struct Build {
    std::int64_t data_version;  // of the connection when the build started
    std::future<Result<NoteIndex>> index;
    // So many notes changed since it started that a build anew costs less than reading them again.
    bool outrun = false;
  };

  static void on_update(void* self, int operation, const char* database, const char* table,
                        sqlite3_int64 rowid);
  // Brings the index up to the notes committed now; answers whether it changed.
  Result<bool> refresh();
  void start_build(std::int64_t data_version);
  // Stops the running build and waits for its thread.
  void drop_build();
  // Whether this many changed notes are better built anew than read again into the overlay.
  bool too_many_changes(std::size_t changes) const;
  Result<void> read_again(const std::unordered_set<sqlite3_int64>& rowids);
  Result<std::int64_t> data_version();
  Json item(sqlite3_stmt* row, const std::vector<std::string>& words);

  sqlite3* db_;
  std::filesystem::path database_;
  std::filesystem::path index_file_;
  TextFold fold_;
  std::optional<NoteIndex> index_;
  std::int64_t index_version_ = 0;  // the connection's data_version that index_ holds
  // The overlay of changed notes that makes a new build worth it: this much and an eighth of the
  // built text.
  std::size_t rebuild_overlay_bytes_ = std::size_t{4} << 20;
  // Written by the update hook: the notes changed since index_ read them, and since the running
  // build started. Once they are too many (a merge, a deletion of everything) the hook drops the
  // index, or marks the build outrun, instead of remembering every rowid.
  std::unordered_set<sqlite3_int64> changed_;
  std::unordered_set<sqlite3_int64> changed_since_build_;
  // The last query's words and matches; forgotten whenever the index changes.
  std::vector<std::string> last_words_;
  std::vector<sqlite3_int64> last_matches_;
  bool has_last_ = false;
  std::atomic<bool> stop_{false};
  std::optional<Build> build_;  // last: its thread reads stop_ and fold_
};

}  // namespace kelvo
