// The decisions of an exchange-file merge once the whole file is read: for each note of the file,
// which of its valid copies it ends as, if any, and how each copy counts in the summary. The later
// `updatedAt` wins in the merge's order, the file's own deletion records skip copies as old as
// them or older, and a note whose winning copy would end outside the two-level tree of projects
// and details is refused with every copy it won over. Pure functions over plain values; one
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/transfer/exchange_merge.h"
#include "core/transfer/exchange_records.h"

namespace kelvo {

// Hashes texts of any kind alike, so that the maps below are searched by a std::string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// A local note as the merge compares it: read once, then kept in step with the file's deletions.
struct LocalNote {
  std::optional<std::string> parent_id;
  std::string updated_at;
};
using LocalNotes = TextMap<LocalNote>;

// Where the data of a valid copy of a note is while the merge runs: written straight into `notes`
// (the first copy of a note that is not here), in the staging table under its ordinal, or nowhere
// (a copy no newer than the note here, which wins only if a later deletion record takes that note;
// a second pass over the file then fetches it).
enum class CopyPlace { direct, staged, nowhere };

// What the merge keeps of a valid copy of a note while the file is read.
struct NoteCopy {
  std::optional<std::string> parent_id;
  std::int64_t sort_order = 0;
  std::string updated_at;
  std::int64_t ordinal = 0;  // the copy's place among the file's valid copies of notes
  CopyPlace place = CopyPlace::nowhere;
};

// The valid copies of one note of the file, nearly always one, and what the decisions make of
// them.
struct CopiesOfNote {
  std::vector<NoteCopy> copies;  // in file order; once decided, in the merge's order
  NoteCopy* written = nullptr;   // once decided: the copy the note ends as, or none
  bool outside_tree = false;     // once decided: its winner was refused by the tree rule
};
using NoteCopies = TextMap<CopiesOfNote>;
// noteId -> deletedAt of the file's deletion records; a later one of a note replaces an earlier.
using FileTombstones = TextMap<std::string>;

// Decides every copy of `copies` (setting each note's `written`), and adds each copy to
// `summary`: added, updated, skipped, or refused as outside the tree. `local` holds the local
// notes as the file's deletions left them.
void decide_merge(NoteCopies& copies, const LocalNotes& local, const FileTombstones& tombstones,
                  MergeSummary& summary);

// Counts a refused record in the summary.
void count_refusal(MergeSummary& summary, Refusal refusal);

}  // namespace kelvo
