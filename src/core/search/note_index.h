// NoteIndex: the folded title and body of every note of one database, in the order search lists
// them: notes that are not archived as the projects view orders them (each project followed by its
// details), then archived notes as the archive orders them (the most recently archived first).
//
// Freshness: the index watches the connection it is given through SQLite's update hook, which names
// every row of `notes` that this connection inserts, updates or deletes (committed or not);
// refresh() reads those rows again. A commit by any other connection or process shows in PRAGMA
// data_version, and refresh() then rebuilds the index whole. Nothing is stored outside memory.
//
// Threading: use the index only on the thread that serves its connection, and call refresh() and
// matches() while the connection has no transaction of the page open (the page sends its searches
// between its operations), so that they see committed notes only.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/result.h"
#include "core/search/text_fold.h"

namespace kelvo {

class NoteIndex {
 public:
  // Starts watching `db`, which must outlive the index; the index is empty until refresh().
  explicit NoteIndex(sqlite3* db);
  ~NoteIndex();
  NoteIndex(const NoteIndex&) = delete;
  NoteIndex& operator=(const NoteIndex&) = delete;

  // Brings the index up to the notes committed now. Answers whether anything changed.
  Result<bool> refresh(const TextFold& fold);

  // Row ids of the notes whose title or body holds every word (folded), in listing order.
  std::vector<sqlite3_int64> matches(const std::vector<std::string>& words) const;

 private:
  struct Entry {
    sqlite3_int64 rowid = 0;
    std::string id;
    std::string parent_id;
    bool archived = false;
    sqlite3_int64 sort_order = 0;
    std::string created_at;
    std::string updated_at;
    std::string archived_at;
    std::string folded;  // title, a line feed, body
  };

  static void on_update(void* self, int operation, const char* database, const char* table,
                        sqlite3_int64 rowid);
  Result<void> rebuild(const TextFold& fold);
  Result<void> reread_changed(const TextFold& fold);
  Result<std::int64_t> data_version();
  void put(Entry entry);
  void remove(sqlite3_int64 rowid);
  void sort();

  sqlite3* db_;
  bool built_ = false;
  std::int64_t data_version_ = 0;
  std::unordered_set<sqlite3_int64> changed_;  // written by the update hook
  std::vector<Entry> entries_;
  std::unordered_map<sqlite3_int64, std::size_t> by_rowid_;  // into entries_
  std::vector<std::uint32_t> order_;                         // entries_ in listing order
  bool order_stale_ = false;
};

}  // namespace kelvo
