#include "core/transfer/exchange_merge.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/database/sqlite_calls.h"
#include "core/transfer/exchange_file_reader.h"

namespace kelvo {

namespace {

constexpr char kCreateStaging[] =
    "CREATE TEMP TABLE merge_staging (ordinal INTEGER PRIMARY KEY, id TEXT, parent_id TEXT, "
    "title TEXT, body TEXT, sort_order INTEGER, status TEXT, created_at TEXT, updated_at TEXT, "
    "completed_at TEXT, archived_at TEXT)";
constexpr char kStage[] =
    "INSERT INTO temp.merge_staging (ordinal, id, parent_id, title, body, sort_order, status, "
    "created_at, updated_at, completed_at, archived_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char kApplyStaged[] =
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, "
    "completed_at, archived_at) SELECT id, parent_id, title, body, sort_order, status, created_at, "
    "updated_at, completed_at, archived_at FROM temp.merge_staging WHERE ordinal = ? "
    "ON CONFLICT(id) DO UPDATE SET parent_id = excluded.parent_id, title = excluded.title, "
    "body = excluded.body, sort_order = excluded.sort_order, status = excluded.status, "
    "created_at = excluded.created_at, updated_at = excluded.updated_at, "
    "completed_at = excluded.completed_at, archived_at = excluded.archived_at";
constexpr char kRecordTombstone[] =
    "INSERT INTO sync_tombstones (note_id, deleted_at) VALUES (?, ?) ON CONFLICT(note_id) DO "
    "UPDATE SET deleted_at = excluded.deleted_at WHERE excluded.deleted_at > "
    "sync_tombstones.deleted_at";
// The foreign key cascades: the note's subtree goes with it.
constexpr char kDeleteNote[] = "DELETE FROM notes WHERE id = ?";
constexpr char kListLocal[] = "SELECT id, parent_id, updated_at FROM notes";

std::string column_text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text == nullptr
             ? std::string()
             : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

bool is_project(const std::optional<std::string>& parent_id) {
  return !parent_id || parent_id->empty();
}

// The transaction of one merge: rolled back unless committed.
class MergeTransaction {
 public:
  static Result<MergeTransaction> begin(sqlite3* db) {
    if (auto begun = exec_sql(db, "BEGIN IMMEDIATE TRANSACTION"); !begun) {
      return Error{begun.error()};
    }
    return MergeTransaction(db);
  }
  MergeTransaction(MergeTransaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  MergeTransaction& operator=(MergeTransaction&&) = delete;
  ~MergeTransaction() {
    // After a full disk or an I/O error the engine may have ended the transaction itself.
    if (db_ != nullptr && !sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
  }

  Result<void> commit() {
    if (auto committed = exec_sql(db_, "COMMIT"); !committed) return committed;
    db_ = nullptr;
    return {};
  }

 private:
  explicit MergeTransaction(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

struct LocalNote {
  std::optional<std::string> parent_id;
  std::string updated_at;
};

// The local notes as the file's deletions leave them: read once, then kept in step with the
// deletions.
class LocalNotes {
 public:
  static Result<LocalNotes> read(sqlite3* db) {
    auto rows = prepare_statement(db, kListLocal);
    if (!rows) return Error{rows.error()};
    LocalNotes local;
    sqlite3_stmt* statement = rows.value().get();
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      std::optional<std::string> parent_id;
      if (sqlite3_column_type(statement, 1) != SQLITE_NULL) parent_id = column_text(statement, 1);
      std::string id = column_text(statement, 0);
      if (parent_id) local.children_[*parent_id].insert(id);
      local.notes_.emplace(std::move(id),
                           LocalNote{std::move(parent_id), column_text(statement, 2)});
    }
    if (rc != SQLITE_DONE) return Error{sqlite_error_text(db)};
    return local;
  }

  const LocalNote* find(const std::string& id) const {
    const auto found = notes_.find(id);
    return found == notes_.end() ? nullptr : &found->second;
  }

  bool is_project(const std::string& id) const {
    const LocalNote* note = find(id);
    return note != nullptr && kelvo::is_project(note->parent_id);
  }

  // Deleting a row takes its whole subtree with it: the foreign key cascades on delete.
  void delete_with_descendants(const std::string& id) {
    std::vector<std::string> doomed{id};
    while (!doomed.empty()) {
      const std::string next = std::move(doomed.back());
      doomed.pop_back();
      const auto found = notes_.find(next);
      if (found == notes_.end()) continue;
      if (found->second.parent_id) {
        if (auto siblings = children_.find(*found->second.parent_id); siblings != children_.end()) {
          siblings->second.erase(next);
        }
      }
      notes_.erase(found);
      if (auto below = children_.find(next); below != children_.end()) {
        doomed.insert(doomed.end(), below->second.begin(), below->second.end());
        children_.erase(below);
      }
    }
  }

 private:
  std::unordered_map<std::string, LocalNote> notes_;
  std::unordered_map<std::string, std::unordered_set<std::string>> children_;
};

// What the merge keeps of a valid copy of a note while the file is read.
struct NoteVersion {
  std::optional<std::string> parent_id;
  std::int64_t sort_order;
  std::string updated_at;
  std::int64_t ordinal;  // the copy's row in the staging table
};

// What the later-wins rule makes of a copy of a note.
enum class Taken { added, updated, skipped };

// The merge's order, which decides which of several copies of a note is compared first: projects
// before details, siblings by `sortOrder`, details grouped by parent (by code: for the canonical
// identifiers of every copy taken that is the locale's order too).
bool comes_first(const NoteVersion& a, const NoteVersion& b) {
  if (a.parent_id == b.parent_id) return a.sort_order < b.sort_order;
  if (!a.parent_id) return true;
  if (!b.parent_id) return false;
  return *a.parent_id < *b.parent_id;
}

class Merge : public ExchangeRecordSink {
 public:
  Merge(sqlite3* db, LocalNotes local, Statement stage, Statement record_tombstone,
        Statement delete_note, MergeProgress::Run& progress)
      : db_(db),
        local_(std::move(local)),
        stage_(std::move(stage)),
        record_tombstone_(std::move(record_tombstone)),
        delete_note_(std::move(delete_note)),
        progress_(progress) {}

  Result<void> tombstone(std::variant<ExchangeTombstone, Refusal> record) override {
    ++records_;
    if (const Refusal* refusal = std::get_if<Refusal>(&record)) return refuse(*refusal);
    auto& tombstone = std::get<ExchangeTombstone>(record);
    sqlite3_stmt* record_it = record_tombstone_.get();
    bind_text(record_it, 1, tombstone.note_id);
    bind_text(record_it, 2, tombstone.deleted_at);
    if (auto recorded = step_to_end(db_, record_it); !recorded) return recorded;
    const LocalNote* note = local_.find(tombstone.note_id);
    if (note != nullptr && tombstone.deleted_at > note->updated_at) {
      bind_text(delete_note_.get(), 1, tombstone.note_id);
      if (auto deleted = step_to_end(db_, delete_note_.get()); !deleted) return deleted;
      local_.delete_with_descendants(tombstone.note_id);
      ++summary_.deleted;
    }
    file_tombstones_.insert_or_assign(std::move(tombstone.note_id),
                                      std::move(tombstone.deleted_at));
    progress_.advance(1);
    return {};
  }

  Result<void> note(std::variant<ExchangeNote, Refusal> record) override {
    ++records_;
    if (const Refusal* refusal = std::get_if<Refusal>(&record)) return refuse(*refusal);
    const auto& note = std::get<ExchangeNote>(record);
    const std::int64_t ordinal = ordinals_++;
    sqlite3_stmt* stage = stage_.get();
    sqlite3_bind_int64(stage, 1, ordinal);
    bind_text(stage, 2, note.id);
    bind_optional_text(stage, 3, note.parent_id);
    bind_text(stage, 4, note.title);
    bind_text(stage, 5, note.body);
    sqlite3_bind_int64(stage, 6, note.sort_order);
    bind_text(stage, 7, note.status);
    bind_text(stage, 8, note.created_at);
    bind_text(stage, 9, note.updated_at);
    bind_optional_text(stage, 10, note.completed_at);
    bind_optional_text(stage, 11, note.archived_at);
    if (auto staged = step_to_end(db_, stage); !staged) return staged;
    auto [copies, first] = copies_.try_emplace(note.id);
    copies->second.push_back(
        NoteVersion{note.parent_id, note.sort_order, note.updated_at, ordinal});
    progress_.advance(1);
    return {};
  }

  // Decides every copy once the file is read, writes the winners and answers the summary.
  Result<MergeSummary> finish() {
    progress_.read_all(records_);
    // The later copy wins, in the merge's order: each copy is compared with the local note or with
    // the copy of the same note that won before it. Only copies of the same note bear on each
    // other, so each note's copies are put in that order among themselves. `winners` holds each
    // note's last winning copy, the one the note ends as.
    struct Outcome {
      const std::string* id;
      const NoteVersion* version;
      Taken taken;
    };
    std::vector<Outcome> outcomes;
    std::unordered_map<std::string, const NoteVersion*> winners;
    for (auto& [id, versions] : copies_) {
      if (versions.size() > 1) std::stable_sort(versions.begin(), versions.end(), comes_first);
      for (const NoteVersion& version : versions) {
        const auto won = winners.find(id);
        const std::string* current = nullptr;
        if (won != winners.end()) {
          current = &won->second->updated_at;
        } else if (const LocalNote* here = local_.find(id)) {
          current = &here->updated_at;
        }
        const Taken taken = later_wins(id, version.updated_at, current);
        if (taken != Taken::skipped) winners.insert_or_assign(id, &version);
        outcomes.push_back({&id, &version, taken});
      }
    }

    // Only the tree that the winning copies make together counts. A refused winner takes the
    // copies it won over along with it, so the note stays as it is here.
    std::unordered_set<std::string> outside_tree;
    for (const auto& [id, version] : winners) {
      if (placed_outside_tree(id, version->parent_id, winners)) outside_tree.insert(id);
    }

    std::vector<std::int64_t> written;
    for (const Outcome& outcome : outcomes) {
      if (outcome.taken != Taken::skipped && outside_tree.contains(*outcome.id)) {
        count_refusal(Refusal::outside_tree);
        continue;
      }
      switch (outcome.taken) {
        case Taken::added:
          ++summary_.added;
          break;
        case Taken::updated:
          ++summary_.updated;
          break;
        case Taken::skipped:
          ++summary_.skipped;
          break;
      }
      const auto winner = winners.find(*outcome.id);
      if (winner != winners.end() && winner->second == outcome.version) {
        written.push_back(outcome.version->ordinal);
      }
    }
    auto apply = prepare_statement(db_, kApplyStaged);
    if (!apply) return Error{apply.error()};
    for (const std::int64_t ordinal : written) {
      sqlite3_bind_int64(apply.value().get(), 1, ordinal);
      if (auto applied = step_to_end(db_, apply.value().get()); !applied) {
        return Error{applied.error()};
      }
    }
    return summary_;
  }

 private:
  Result<void> refuse(Refusal refusal) {
    count_refusal(refusal);
    progress_.advance(1);
    return {};
  }

  void count_refusal(Refusal refusal) {
    ++summary_.refused;
    switch (refusal) {
      case Refusal::bad_fields:
        ++summary_.bad_fields;
        break;
      case Refusal::outside_tree:
        ++summary_.outside_tree;
        break;
      case Refusal::from_future:
        ++summary_.from_future;
        break;
    }
  }

  // A copy is skipped when the file's own deletion record of the note is as new as it or newer.
  // Otherwise it is added when there is no `current` time (of the local note, or of the copy that
  // won before it), and replaces the current one only when it is strictly newer: equal times keep
  // what is there.
  Taken later_wins(const std::string& id, const std::string& updated_at,
                   const std::string* current) const {
    const auto tombstone = file_tombstones_.find(id);
    if (tombstone != file_tombstones_.end() && tombstone->second >= updated_at) {
      return Taken::skipped;
    }
    if (current == nullptr) return Taken::added;
    return updated_at > *current ? Taken::updated : Taken::skipped;
  }

  // Whether the placement of note `id` under `parent_id` (nothing: a project) leaves a note
  // outside the two-level tree, as the merge leaves it. A project here stays a project (Kelvo
  // never moves one under another), so a note is a project after the merge exactly when the file
  // makes it one or it is one here, and each placement can be judged on its own.
  bool placed_outside_tree(
      const std::string& id, const std::optional<std::string>& parent_id,
      const std::unordered_map<std::string, const NoteVersion*>& winners) const {
    if (!parent_id) return false;
    const auto parent = winners.find(*parent_id);
    const bool under_project =
        (parent != winners.end() && !parent->second->parent_id) || local_.is_project(*parent_id);
    return *parent_id == id || local_.is_project(id) || !under_project;
  }

  sqlite3* db_;
  LocalNotes local_;
  Statement stage_;
  Statement record_tombstone_;
  Statement delete_note_;
  MergeProgress::Run& progress_;
  MergeSummary summary_;
  std::uint64_t records_ = 0;
  std::int64_t ordinals_ = 0;
  // noteId -> deletedAt of the file's deletion records; a later one of a note replaces an earlier.
  std::unordered_map<std::string, std::string> file_tombstones_;
  // The valid copies of each note in file order; nearly always one.
  std::unordered_map<std::string, std::vector<NoteVersion>> copies_;
};

Result<MergeSummary> merge_in(sqlite3* db, const std::filesystem::path& source,
                              MergeProgress::Run& progress, const std::string& latest) {
  // The database checks each parent at the commit, so the order of the file's notes does not
  // matter.
  if (auto deferred = exec_sql(db, "PRAGMA defer_foreign_keys = ON"); !deferred) {
    return Error{deferred.error()};
  }
  auto local = LocalNotes::read(db);
  if (!local) return Error{local.error()};
  if (auto dropped = exec_sql(db, "DROP TABLE IF EXISTS temp.merge_staging"); !dropped) {
    return Error{dropped.error()};
  }
  if (auto created = exec_sql(db, kCreateStaging); !created) return Error{created.error()};
  auto stage = prepare_statement(db, kStage);
  if (!stage) return Error{stage.error()};
  auto record_tombstone = prepare_statement(db, kRecordTombstone);
  if (!record_tombstone) return Error{record_tombstone.error()};
  auto delete_note = prepare_statement(db, kDeleteNote);
  if (!delete_note) return Error{delete_note.error()};
  Merge merge(db, std::move(local).value(), std::move(stage).value(),
              std::move(record_tombstone).value(), std::move(delete_note).value(), progress);
  if (auto read = read_exchange_file(source, latest, merge); !read) return Error{read.error()};
  auto summary = merge.finish();
  if (!summary) return summary;
  if (auto dropped = exec_sql(db, "DROP TABLE temp.merge_staging"); !dropped) {
    return Error{dropped.error()};
  }
  return summary;
}

}  // namespace

Result<MergeSummary> merge_exchange_file(sqlite3* db, const std::filesystem::path& source,
                                         MergeProgress& progress,
                                         std::chrono::system_clock::time_point now) {
  MergeProgress::Run run(progress);
  const std::string latest = latest_accepted_time(now);
  auto transaction = MergeTransaction::begin(db);
  if (!transaction) return Error{transaction.error()};
  auto summary = merge_in(db, source, run, latest);
  if (!summary) return summary;
  if (auto committed = transaction.value().commit(); !committed) return Error{committed.error()};
  return summary;
}

}  // namespace kelvo
