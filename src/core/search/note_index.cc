#include "core/search/note_index.h"

#include <algorithm>
#include <tuple>

#include "core/search/find_bytes.h"
#include "core/search/text_hash.h"

namespace kelvo {

namespace {

// True for an empty list of words, which is why matches handles that case itself. Bytes are
// compared as they are, so the words must be folded in the same way as the entries.
bool holds_every_word(std::string_view text, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    return find_bytes(text, word) != std::string_view::npos;
  });
}

// Whether a note's place in the listing can differ between two of its records.
bool same_place(const IndexRecord& a, const IndexRecord& b) {
  const auto place = [](const IndexRecord& r) {
    return std::tie(r.id, r.parent_id, r.archived, r.sort_order, r.created_at);
  };
  const auto archive_place = [](const IndexRecord& r) {
    return std::tie(r.archived_at, r.updated_at);
  };
  return place(a) == place(b) && (!a.archived || archive_place(a) == archive_place(b));
}

}  // namespace

NoteIndex::NoteIndex(std::shared_ptr<const IndexText> text, std::vector<Built> notes)
    : text_(std::move(text)) {
  std::sort(notes.begin(), notes.end(),
            [](const Built& a, const Built& b) { return a.rowid < b.rowid; });
  notes_.reserve(notes.size());
  for (const Built& note : notes) notes_.push_back(Note{note.rowid, note.offset});
  sort();
}

IndexRecord NoteIndex::record(const Note& note) const {
  const bool in_overlay = (note.at & kInOverlay) != 0;
  const std::string_view bytes = in_overlay ? std::string_view(overlay_) : text_->bytes();
  // Every offset was where a record parsed when it was taken.
  auto parsed = parse_record(bytes, static_cast<std::size_t>(note.at & ~kInOverlay));
  return parsed ? parsed->record : IndexRecord{};
}

std::size_t NoteIndex::record_size(const Note& note) const {
  const auto at = static_cast<std::size_t>(note.at & ~kInOverlay);
  auto parsed = parse_record(overlay_, at);
  return parsed ? parsed->end - at : 0;
}

void NoteIndex::put(const IndexRecord& record) {
  const auto found =
      std::lower_bound(notes_.begin(), notes_.end(), record.rowid,
                       [](const Note& note, sqlite3_int64 rowid) { return note.rowid < rowid; });
  const std::size_t at = overlay_.size();
  append_record(record, overlay_);
  overlay_live_ += overlay_.size() - at;
  const Note placed{record.rowid, at | kInOverlay};
  if (found != notes_.end() && found->rowid == record.rowid) {
    // Most changes are edits of a text, which leave the order as it is.
    if (!order_stale_ && !same_place(this->record(*found), record)) order_stale_ = true;
    if ((found->at & kInOverlay) != 0) overlay_live_ -= record_size(*found);
    *found = placed;
  } else {
    notes_.insert(found, placed);
    order_stale_ = true;
  }
  // Edits of one note while the user types leave old records behind.
  if (overlay_.size() > 2 * overlay_live_ + (std::size_t{1} << 20)) compact_overlay();
}

void NoteIndex::remove(sqlite3_int64 rowid) {
  const auto found =
      std::lower_bound(notes_.begin(), notes_.end(), rowid,
                       [](const Note& note, sqlite3_int64 id) { return note.rowid < id; });
  if (found == notes_.end() || found->rowid != rowid) return;
  if ((found->at & kInOverlay) != 0) overlay_live_ -= record_size(*found);
  notes_.erase(found);
  order_stale_ = true;
}

void NoteIndex::compact_overlay() {
  std::string kept;
  kept.reserve(overlay_live_);
  for (Note& note : notes_) {
    if ((note.at & kInOverlay) == 0) continue;
    const auto at = static_cast<std::size_t>(note.at & ~kInOverlay);
    const std::size_t size = record_size(note);
    note.at = kept.size() | kInOverlay;
    kept.append(overlay_, at, size);
  }
  overlay_ = std::move(kept);
  overlay_live_ = overlay_.size();
}

// The page's listings sort by the same keys, ties by id as here (ui/src/store/note-session.ts);
// ui/src/store/listing-order.test.ts fails when the two orders part. Only the numbers of the keys
// are copied out, 24 bytes a note: a copy of every key would cost as much memory again as the
// index itself, and the allocator keeps what it once had. The texts are read from the records when
// the numbers tie, which they seldom do.
void NoteIndex::sort() {
  const std::size_t count = notes_.size();
  struct Place {
    sqlite3_int64 project_order = 0;
    sqlite3_int64 order = 0;
    std::uint32_t project = 0;  // the note itself when it sorts as a project
    bool archived = false;
  };
  std::vector<Place> places(count);
  // Notes by the hash of their id, for finding projects: one block rather than a node per note.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_id(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const IndexRecord e = record(notes_[i]);
    places[i] = Place{e.sort_order, e.sort_order, i, e.archived};
    by_id[i] = {text_hash(e.id), i};
  }
  std::sort(by_id.begin(), by_id.end());
  // A detail sorts under its project; one whose project is missing or archived sorts as a project.
  for (std::uint32_t i = 0; i < count; ++i) {
    const IndexRecord e = record(notes_[i]);
    if (e.parent_id.empty()) continue;
    const std::uint64_t hash = text_hash(e.parent_id);
    for (auto at = std::lower_bound(by_id.begin(), by_id.end(), std::pair(hash, std::uint32_t{0}));
         at != by_id.end() && at->first == hash; ++at) {
      const IndexRecord p = record(notes_[at->second]);
      if (p.id != e.parent_id) continue;
      if (!p.archived) places[i].project = at->second;
      break;
    }
    places[i].project_order = places[places[i].project].order;
  }
  by_id = {};
  order_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const Place& x = places[a];
    const Place& y = places[b];
    if (x.archived != y.archived) return y.archived;
    if (x.archived) {
      const IndexRecord rx = record(notes_[a]);
      const IndexRecord ry = record(notes_[b]);
      return std::tie(ry.archived_at, ry.updated_at, rx.id) <
             std::tie(rx.archived_at, rx.updated_at, ry.id);
    }
    if (x.project != y.project) {
      if (x.project_order != y.project_order) return x.project_order < y.project_order;
      const IndexRecord px = record(notes_[x.project]);
      const IndexRecord py = record(notes_[y.project]);
      return std::tie(px.created_at, px.id) < std::tie(py.created_at, py.id);
    }
    // One project: the project first, then its details.
    const bool x_detail = x.project != a;
    const bool y_detail = y.project != b;
    if (x_detail != y_detail) return y_detail;
    if (x.order != y.order) return x.order < y.order;
    const IndexRecord rx = record(notes_[a]);
    const IndexRecord ry = record(notes_[b]);
    return std::tie(rx.created_at, rx.id) < std::tie(ry.created_at, ry.id);
  });
  order_stale_ = false;
}

std::vector<sqlite3_int64> NoteIndex::matches(const std::vector<std::string>& words) {
  std::vector<sqlite3_int64> found;
  if (words.empty()) return found;
  if (order_stale_) sort();
  for (const std::uint32_t i : order_) {
    if (holds_every_word(record(notes_[i]).folded, words)) found.push_back(notes_[i].rowid);
  }
  return found;
}

}  // namespace kelvo
