// NoteIndex: the folded title and body of every note of one database, in the order search lists
// them: notes that are not archived as the projects view orders them (each project followed by its
// details), then archived notes as the archive orders them (the most recently archived first).
//
// Memory: each note is one record (index_records.h). The records as they were when the index was
// built are in its text, usually the index file mapped read-only (index_build.h), so they weigh on
// the system's file cache, not on the program's memory; a note changed since then gets a new
// record in the index's own overlay. What the index holds per note besides is its rowid, where its
// record is and its place in the order: 20 bytes.
//
// Threading: one thread at a time; the text may be shared with other threads (it never changes).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/index_records.h"
#include "core/system/mapped_file.h"

namespace kelvo {

// The block of records an index was built with: a mapped file, or memory where no file could be
// written.
struct IndexText {
  std::optional<MappedFile> file;
  std::string memory;
  std::string_view bytes() const { return file ? file->bytes() : std::string_view(memory); }
};

class NoteIndex {
 public:
  // One note of the built text: its rowid and where its record starts in the text.
  struct Built {
    sqlite3_int64 rowid = 0;
    std::uint64_t offset = 0;
  };

  // An index of the records at `notes` (in any order) in `text`.
  NoteIndex(std::shared_ptr<const IndexText> text, std::vector<Built> notes);

  // Takes the note's current record (rowid, keys and folded text), replacing an earlier one.
  void put(const IndexRecord& record);
  void remove(sqlite3_int64 rowid);

  // Row ids of the notes whose title or body holds every word (folded), in listing order.
  std::vector<sqlite3_int64> matches(const std::vector<std::string>& words);

  // The bytes of records held in the overlay for notes changed since the text was built, and of
  // the text itself: the caller builds anew once the first grows large beside the second.
  std::size_t overlay_bytes() const { return overlay_live_; }
  std::size_t text_bytes() const { return text_->bytes().size(); }
  std::size_t size() const { return notes_.size(); }

 private:
  // The rowid and where the record is: in the text, or with kInOverlay set, in the overlay.
  struct Note {
    sqlite3_int64 rowid = 0;
    std::uint64_t at = 0;
  };
  static constexpr std::uint64_t kInOverlay = std::uint64_t{1} << 63;

  IndexRecord record(const Note& note) const;
  std::size_t record_size(const Note& note) const;
  void sort();
  void compact_overlay();

  std::shared_ptr<const IndexText> text_;
  std::string overlay_;
  std::size_t overlay_live_ = 0;      // bytes of overlay_ that notes still point to
  std::vector<Note> notes_;           // by rowid
  std::vector<std::uint32_t> order_;  // into notes_, in listing order
  bool order_stale_ = true;
};

}  // namespace kelvo
