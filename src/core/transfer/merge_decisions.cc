#include "core/transfer/merge_decisions.h"

#include <algorithm>

namespace kelvo {

namespace {

// What the later-wins rule makes of a copy of a note.
enum class Taken { added, updated, skipped };

bool is_project(const std::optional<std::string_view>& parent_id) {
  return !parent_id || parent_id->empty();
}

// Lookups in an empty map are skipped: hashing the identifier is most of their cost, and a merge
// into an empty database has no local notes, nor a file without deletions any tombstones.
bool is_project_here(const LocalNotes& local, std::string_view id) {
  if (local.empty()) return false;
  const auto found = local.find(id);
  return found != local.end() && is_project(found->second.parent_id);
}

// The merge's order, which decides which of several copies of a note is compared first: projects
// before details, siblings by `sortOrder`, details grouped by parent (by code: for the canonical
// identifiers of every copy taken that is the locale's order too).
bool comes_first(const NoteCopy& a, const NoteCopy& b) {
  if (a.parent_id == b.parent_id) return a.sort_order < b.sort_order;
  if (!a.parent_id) return true;
  if (!b.parent_id) return false;
  return *a.parent_id < *b.parent_id;
}

// A copy is skipped when the file's own deletion record of the note is as new as it or newer.
// Otherwise it is added when there is no `current` time (of the local note, or of the copy that
// won before it), and replaces the current one only when it is strictly newer: equal times keep
// what is there.
Taken later_wins(std::string_view id, std::string_view updated_at, const std::string_view* current,
                 const FileTombstones& tombstones) {
  if (!tombstones.empty()) {
    const auto tombstone = tombstones.find(id);
    if (tombstone != tombstones.end() && tombstone->second >= updated_at) return Taken::skipped;
  }
  if (current == nullptr) return Taken::added;
  return updated_at > *current ? Taken::updated : Taken::skipped;
}

// The copy `id` ends as, if the file has one that wins.
const NoteCopy* winner_of(const NoteCopies& copies, std::string_view id) {
  const auto found = copies.find(id);
  return found == copies.end() ? nullptr : found->second.written;
}

// Judges whether the placement of note `id` under `parent_id` (nothing: a project) leaves a note
// outside the tree as the merge leaves it. A project here stays a project (Kelvo never moves one
// under another, and its details would fall a level deeper), so a note is a project after the
// merge exactly when the file makes it one or it is one here, and each placement can be judged on
// its own, without following chains of placements through the file. The winners must not change
// while it judges: it remembers the last parent it looked up, as the details of one parent mostly
// come one after another.
class TreeJudge {
 public:
  TreeJudge(const NoteCopies& copies, const LocalNotes& local) : copies_(copies), local_(local) {}

  bool placed_outside_tree(std::string_view id, const std::optional<std::string_view>& parent_id) {
    if (!parent_id) return false;
    if (!judged_one_ || last_parent_ != *parent_id) {
      const NoteCopy* parent = winner_of(copies_, *parent_id);
      last_under_project_ =
          (parent != nullptr && !parent->parent_id) || is_project_here(local_, *parent_id);
      last_parent_ = *parent_id;
      judged_one_ = true;
    }
    return *parent_id == id || is_project_here(local_, id) || !last_under_project_;
  }

 private:
  const NoteCopies& copies_;
  const LocalNotes& local_;
  bool judged_one_ = false;
  std::string_view last_parent_;
  bool last_under_project_ = false;
};

void count(MergeSummary& summary, Taken taken) {
  switch (taken) {
    case Taken::added:
      ++summary.added;
      break;
    case Taken::updated:
      ++summary.updated;
      break;
    case Taken::skipped:
      ++summary.skipped;
      break;
  }
}

}  // namespace

void count_refusal(MergeSummary& summary, Refusal refusal) {
  ++summary.refused;
  switch (refusal) {
    case Refusal::bad_fields:
      ++summary.bad_fields;
      break;
    case Refusal::outside_tree:
      ++summary.outside_tree;
      break;
    case Refusal::from_future:
      ++summary.from_future;
      break;
  }
}

void decide_merge(NoteCopies& copies, const LocalNotes& local, const FileTombstones& tombstones,
                  MergeSummary& summary) {
  // The later copy wins, in the merge's order: each copy is compared with the local note or with
  // the copy of the same note that won before it. Only copies of the same note bear on each
  // other, so each note's copies are put in that order among themselves. A note's last winning
  // copy is the one it ends as. `taken` keeps what each copy made, in the same order.
  std::vector<Taken> taken;
  taken.reserve(copies.size());
  for (auto& [id, of_note] : copies) {
    auto& all = of_note.copies;
    if (all.size() > 1) std::stable_sort(all.begin(), all.end(), comes_first);
    const auto here = local.empty() ? local.end() : local.find(id);
    const std::string_view* current = here != local.end() ? &here->second.updated_at : nullptr;
    for (NoteCopy& copy : all) {
      const Taken made = later_wins(id, copy.updated_at, current, tombstones);
      if (made != Taken::skipped) {
        of_note.written = &copy;
        current = &copy.updated_at;
      }
      taken.push_back(made);
    }
  }

  // Only the tree that the winning copies make together counts. A refused winner takes the copies
  // it won over along with it, so the note stays as it is here. The placements are all judged
  // before any winner is dropped, as the tree rule asks.
  std::vector<CopiesOfNote*> refused;
  TreeJudge judge(copies, local);
  auto made = taken.begin();
  for (auto& [id, of_note] : copies) {
    of_note.outside_tree =
        of_note.written != nullptr && judge.placed_outside_tree(id, of_note.written->parent_id);
    if (of_note.outside_tree) refused.push_back(&of_note);
    for (std::size_t n = 0; n < of_note.copies.size(); ++n, ++made) {
      if (of_note.outside_tree && *made != Taken::skipped) {
        count_refusal(summary, Refusal::outside_tree);
      } else {
        count(summary, *made);
      }
    }
  }
  for (CopiesOfNote* of_note : refused) of_note->written = nullptr;
}

}  // namespace kelvo
