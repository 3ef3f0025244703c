// The decisions of an exchange-file merge once the whole file is read: for each note of the file,
// which of its valid copies it ends as, if any, and how each copy counts in the summary. The later
// `updatedAt` wins in the merge's order, the file's own deletion records skip copies as old as
// them or older, and a note whose winning copy would end outside the two-level tree of projects
// and details is refused with every copy it won over. Pure functions over plain values; one
// thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/transfer/exchange_merge.h"
#include "core/transfer/exchange_records.h"

namespace kelvo {

// The merge's bookkeeping lives in one arena for the whole merge: its texts are views of copies
// kept there, and its maps and lists allocate there too, so that a merge of many notes makes few
// allocations and frees them all at once.
class MergeArena {
 public:
  // A copy of `text` that lives as long as the arena.
  std::string_view keep(std::string_view text) {
    if (text.empty()) return "";
    auto* copy = static_cast<char*>(memory_.allocate(text.size(), 1));
    std::copy(text.begin(), text.end(), copy);
    return {copy, text.size()};
  }
  std::optional<std::string_view> keep_optional(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return keep(std::string_view(*text));
  }
  std::pmr::memory_resource* memory() { return &memory_; }

 private:
  std::pmr::monotonic_buffer_resource memory_;
};

struct TextHash {
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
// Keyed by texts kept in the merge's arena.
template <class Value>
using TextMap = std::pmr::unordered_map<std::string_view, Value, TextHash>;

// A local note as the merge compares it: read once, then kept in step with the file's deletions.
struct LocalNote {
  std::optional<std::string_view> parent_id;
  std::string_view updated_at;
};
using LocalNotes = TextMap<LocalNote>;

// Where the data of a valid copy of a note is while the merge runs: written straight into `notes`
// (the first copy of a note that is not here), in the staging table under its ordinal, or nowhere
// (a copy no newer than the note here, which wins only if a later deletion record takes that note;
// a second pass over the file then fetches it).
enum class CopyPlace { direct, staged, nowhere };

// What the merge keeps of a valid copy of a note while the file is read.
struct NoteCopy {
  std::optional<std::string_view> parent_id;
  std::int64_t sort_order = 0;
  std::string_view updated_at;
  std::int64_t ordinal = 0;  // the copy's place among the file's valid copies of notes
  CopyPlace place = CopyPlace::nowhere;
};

// The valid copies of one note of the file, nearly always one, and what the decisions make of
// them. Made in the arena of the map that holds it.
struct CopiesOfNote {
  using allocator_type = std::pmr::polymorphic_allocator<NoteCopy>;
  explicit CopiesOfNote(const allocator_type& allocator) : copies(allocator) {}
  CopiesOfNote(CopiesOfNote&& other, const allocator_type& allocator)
      : copies(std::move(other.copies), allocator),
        written(other.written),
        outside_tree(other.outside_tree) {}

  std::pmr::vector<NoteCopy> copies;  // in file order; once decided, in the merge's order
  NoteCopy* written = nullptr;        // once decided: the copy the note ends as, or none
  bool outside_tree = false;          // once decided: its winner was refused by the tree rule
};
using NoteCopies = TextMap<CopiesOfNote>;
// noteId -> deletedAt of the file's deletion records; a later one of a note replaces an earlier.
using FileTombstones = TextMap<std::string_view>;

// Decides every copy of `copies` (setting each note's `written`), and adds each copy to
// `summary`: added, updated, skipped, or refused as outside the tree. `local` holds the local
// notes as the file's deletions left them.
void decide_merge(NoteCopies& copies, const LocalNotes& local, const FileTombstones& tombstones,
                  MergeSummary& summary);

// Counts a refused record in the summary.
void count_refusal(MergeSummary& summary, Refusal refusal);

}  // namespace kelvo
