#include "core/search/note_index.h"

#include <algorithm>
#include <tuple>

#include "core/search/find_bytes.h"

namespace kelvo {

namespace {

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
// ui/src/store/listing-order.test.ts fails when the two orders part.
void NoteIndex::sort() {
  std::vector<IndexRecord> records;
  records.reserve(notes_.size());
  for (const Note& note : notes_) records.push_back(record(note));
  // Ids to records, sorted by id: one block rather than a node per note.
  std::vector<std::uint32_t> by_id(records.size());
  for (std::uint32_t i = 0; i < by_id.size(); ++i) by_id[i] = i;
  std::sort(by_id.begin(), by_id.end(),
            [&](std::uint32_t a, std::uint32_t b) { return records[a].id < records[b].id; });
  // A detail sorts under its project; one whose project is missing or archived sorts as a project.
  const auto project_of = [&](const IndexRecord& e) -> const IndexRecord& {
    if (e.parent_id.empty()) return e;
    const auto parent =
        std::lower_bound(by_id.begin(), by_id.end(), e.parent_id,
                         [&](std::uint32_t i, std::string_view id) { return records[i].id < id; });
    if (parent == by_id.end() || records[*parent].id != e.parent_id || records[*parent].archived) {
      return e;
    }
    return records[*parent];
  };
  using Key = std::tuple<sqlite3_int64, std::string_view, std::string_view, bool, sqlite3_int64,
                         std::string_view, std::string_view>;
  std::vector<Key> keys;
  keys.reserve(records.size());
  for (const IndexRecord& e : records) {
    const IndexRecord& project = project_of(e);
    keys.emplace_back(project.sort_order, project.created_at, project.id, &project != &e,
                      e.sort_order, e.created_at, e.id);
  }
  order_.resize(records.size());
  for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const IndexRecord& x = records[a];
    const IndexRecord& y = records[b];
    if (x.archived != y.archived) return y.archived;
    if (x.archived) {
      return std::tie(y.archived_at, y.updated_at, x.id) <
             std::tie(x.archived_at, x.updated_at, y.id);
    }
    return keys[a] < keys[b];
  });
  order_.shrink_to_fit();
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
