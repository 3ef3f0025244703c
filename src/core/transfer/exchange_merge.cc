// How the merge writes (the design behind exchange_merge.h). The file is read and checked on a
// thread of its own (ExchangeRecordStream) while this thread applies the records read before, in
// the one transaction, with the foreign keys checked at the commit (so file order does not
// matter). The local notes are read once (identifier, parent, time) and followed in memory as
// deletion records take them; each deletion record is decided as it comes, as a lookup would at
// that point of the merge. A valid copy of a note cannot be decided before the whole file is read
// (a later copy, a deletion record after it, or where its parent ends up may decide it), so only
// what the decisions need is kept of it (merge_decisions.h), and its data where it costs least:
//   - the first copy of a note that is not here goes straight into `notes` (the common case);
//   - a copy newer than the note here, or a later copy of a note already seen, waits in a TEMP
//     staging table under its ordinal;
//   - a copy no newer than the note here is kept nowhere: it wins only when a later deletion
//     record takes that note.
// A deletion record that takes a local note takes its subtree with it (the foreign key
// cascades), so the rows written straight in under that subtree are first copied to the staging
// table. Once the file is read, the decisions are made, the winners kept nowhere are fetched by a
// second pass over the file (which checks that the file is still the one read), and every staged
// winner is written by one upsert; only then do the rows written straight in that no
// copy wins go (with the rows still below them, all of them refused). Then COMMIT.
#include "core/transfer/exchange_merge.h"

#include <algorithm>
#include <memory_resource>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/database/sqlite_calls.h"
#include "core/transfer/exchange_file_reader.h"
#include "core/transfer/exchange_record_stream.h"
#include "core/transfer/merge_decisions.h"

namespace kelvo {

namespace {

constexpr char kInsertNote[] =
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, "
    "completed_at, archived_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char kCreateStaging[] =
    "CREATE TEMP TABLE merge_staging (ordinal INTEGER PRIMARY KEY, id TEXT, parent_id TEXT, "
    "title TEXT, body TEXT, sort_order INTEGER, status TEXT, created_at TEXT, updated_at TEXT, "
    "completed_at TEXT, archived_at TEXT)";
constexpr char kStage[] =
    "INSERT INTO temp.merge_staging (ordinal, id, parent_id, title, body, sort_order, status, "
    "created_at, updated_at, completed_at, archived_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr char kStageWritten[] =
    "INSERT INTO temp.merge_staging (ordinal, id, parent_id, title, body, sort_order, status, "
    "created_at, updated_at, completed_at, archived_at) SELECT ?, id, parent_id, title, body, "
    "sort_order, status, created_at, updated_at, completed_at, archived_at FROM notes WHERE id = ?";
constexpr char kUnstage[] = "DELETE FROM temp.merge_staging WHERE ordinal = ?";
// Every staged row, in file order, which is mostly the order of the rows in `notes` too (in any
// other order each write would land on another page of the table). "WHERE true" tells SQLite that
// ON CONFLICT is the upsert's, not a join's.
constexpr char kApplyStaged[] =
    "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at, "
    "completed_at, archived_at) SELECT id, parent_id, title, body, sort_order, status, created_at, "
    "updated_at, completed_at, archived_at FROM temp.merge_staging WHERE true ORDER BY ordinal "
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
// What that cascade takes: the note and every row below it (UNION: a ring ends).
constexpr char kSubtree[] =
    "WITH RECURSIVE subtree(id) AS (SELECT ?1 UNION SELECT notes.id FROM notes JOIN subtree ON "
    "notes.parent_id = subtree.id) SELECT id FROM subtree";
constexpr char kListLocal[] = "SELECT id, parent_id, updated_at FROM notes";

constexpr char kFileChanged[] = "the exchange file changed while it was being merged";

// The column's text, valid until the statement steps again.
std::string_view column_text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// Binds the nine columns of `note` after its identifier from placeholder `first` on; the texts
// stay the note's.
void bind_note(sqlite3_stmt* statement, int first, const ExchangeNote& note) {
  bind_optional_text(statement, first, note.parent_id);
  bind_text(statement, first + 1, note.title);
  bind_text(statement, first + 2, note.body);
  sqlite3_bind_int64(statement, first + 3, note.sort_order);
  bind_text(statement, first + 4, note.status);
  bind_text(statement, first + 5, note.created_at);
  bind_text(statement, first + 6, note.updated_at);
  bind_optional_text(statement, first + 7, note.completed_at);
  bind_optional_text(statement, first + 8, note.archived_at);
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

// The merge's statements, prepared once and reused for every record.
struct MergeStatements {
  Statement insert_note;
  Statement stage;
  Statement stage_written;
  Statement record_tombstone;
  Statement delete_note;
  Statement subtree;
  Statement unstage;

  static Result<MergeStatements> prepare(sqlite3* db) {
    MergeStatements prepared;
    const std::pair<Statement*, const char*> all[] = {
        {&prepared.insert_note, kInsertNote},
        {&prepared.stage, kStage},
        {&prepared.stage_written, kStageWritten},
        {&prepared.record_tombstone, kRecordTombstone},
        {&prepared.delete_note, kDeleteNote},
        {&prepared.subtree, kSubtree},
        {&prepared.unstage, kUnstage}};
    for (const auto& [statement, sql] : all) {
      auto made = prepare_statement(db, sql);
      if (!made) return Error{made.error()};
      *statement = std::move(made).value();
    }
    return prepared;
  }
};

// The local notes, and the parents they name (a note here may name a parent that is not here:
// a row written straight in under that identifier would take it along if deleted again).
struct LocalState {
  LocalNotes notes;
  std::pmr::unordered_set<std::string_view, TextHash> parents;

  explicit LocalState(MergeArena& arena) : notes(arena.memory()), parents(arena.memory()) {}

  static Result<LocalState> read(sqlite3* db, MergeArena& arena) {
    auto rows = prepare_statement(db, kListLocal);
    if (!rows) return Error{rows.error()};
    LocalState local(arena);
    sqlite3_stmt* statement = rows.value().get();
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
      LocalNote note{std::nullopt, arena.keep(column_text(statement, 2))};
      if (sqlite3_column_type(statement, 1) != SQLITE_NULL) {
        note.parent_id = arena.keep(column_text(statement, 1));
        local.parents.insert(*note.parent_id);
      }
      local.notes.emplace(arena.keep(column_text(statement, 0)), note);
    }
    if (rc != SQLITE_DONE) return Error{sqlite_error_text(db)};
    return local;
  }
};

class Merge {
 public:
  Merge(sqlite3* db, MergeStatements statements, MergeArena& arena, LocalState local,
        MergeProgress::Run& progress)
      : db_(db),
        sql_(std::move(statements)),
        arena_(arena),
        local_(std::move(local)),
        progress_(progress),
        file_tombstones_(arena.memory()),
        copies_(arena.memory()) {}

  Result<void> take(ExchangeRecord& record) {
    ++records_;
    if (auto* note = std::get_if<ExchangeNote>(&record)) return take_note(*note);
    if (auto* tombstone = std::get_if<ExchangeTombstone>(&record))
      return take_tombstone(*tombstone);
    count_refusal(summary_, std::get<Refusal>(record));
    return {};
  }

  // Decides every copy once the file is read, writes the winners and answers the summary.
  Result<MergeSummary> finish(const ExchangeFileReading& read, const std::string& latest) {
    progress_.read_all(records_);
    decide_merge(copies_, local_.notes, file_tombstones_, summary_);
    // One pass over the decided notes finds the winners kept nowhere, the staged copies that
    // lost, and the rows written straight in that no copy wins.
    std::vector<NoteCopy*> fetched;
    std::vector<std::int64_t> losers;
    std::vector<std::string_view> unwritten;
    for (auto& [id, of_note] : copies_) {
      if (of_note.written != nullptr && of_note.written->place == CopyPlace::nowhere) {
        fetched.push_back(of_note.written);
      }
      for (const NoteCopy& copy : of_note.copies) {
        if (copy.place == CopyPlace::staged && &copy != of_note.written) {
          losers.push_back(copy.ordinal);
        }
      }
      if (written_straight_and_lost(of_note)) unwritten.push_back(id);
    }
    if (!fetched.empty()) {
      if (auto staged = stage_from_file(read, latest, fetched); !staged) {
        return Error{staged.error()};
      }
    }
    // The staging table keeps only the winners, which one statement then writes.
    std::sort(losers.begin(), losers.end());
    for (const std::int64_t ordinal : losers) {
      sqlite3_bind_int64(sql_.unstage.get(), 1, ordinal);
      if (auto unstaged = step_to_end(db_, sql_.unstage.get()); !unstaged) {
        return Error{unstaged.error()};
      }
    }
    if (auto applied = exec_sql(db_, kApplyStaged); !applied) return Error{applied.error()};
    // Only now that every winner's row is under its own parent: a row written straight in under
    // another parent than its winner's would otherwise go with that parent's row, and its subtree
    // with it. Such a row goes again, taking the rows below it, which the tree rule refuses too:
    // a winner under it would be outside the tree.
    for (const std::string_view id : unwritten) {
      bind_text(sql_.delete_note.get(), 1, id);
      if (auto removed = step_to_end(db_, sql_.delete_note.get()); !removed) {
        return Error{removed.error()};
      }
    }
    return summary_;
  }

 private:
  // What the decisions need of the note is kept in the arena; the record itself goes back to the
  // reader, which frees it on its own thread.
  Result<void> take_note(const ExchangeNote& note) {
    const std::int64_t ordinal = ordinals_++;
    const auto here = local_.notes.find(note.id);
    auto of_note = copies_.find(note.id);
    const bool first = of_note == copies_.end();
    if (first) of_note = copies_.try_emplace(arena_.keep(note.id)).first;
    const std::string_view id = of_note->first;
    CopyPlace place = CopyPlace::staged;
    if (here != local_.notes.end() && note.updated_at <= here->second.updated_at) {
      place = CopyPlace::nowhere;
    } else if (first && here == local_.notes.end() && !local_.parents.contains(id)) {
      place = CopyPlace::direct;
      bind_text(sql_.insert_note.get(), 1, id);
      bind_note(sql_.insert_note.get(), 2, note);
      if (auto inserted = step_to_end(db_, sql_.insert_note.get()); !inserted) return inserted;
    } else {
      sqlite3_bind_int64(sql_.stage.get(), 1, ordinal);
      bind_text(sql_.stage.get(), 2, id);
      bind_note(sql_.stage.get(), 3, note);
      if (auto staged = step_to_end(db_, sql_.stage.get()); !staged) return staged;
    }
    of_note->second.copies.push_back(NoteCopy{arena_.keep_optional(note.parent_id), note.sort_order,
                                              arena_.keep(note.updated_at), ordinal, place});
    return {};
  }

  Result<void> take_tombstone(const ExchangeTombstone& tombstone) {
    sqlite3_stmt* record = sql_.record_tombstone.get();
    bind_text(record, 1, tombstone.note_id);
    bind_text(record, 2, tombstone.deleted_at);
    if (auto recorded = step_to_end(db_, record); !recorded) return recorded;
    const auto here = local_.notes.find(tombstone.note_id);
    if (here != local_.notes.end() && tombstone.deleted_at > here->second.updated_at) {
      if (auto kept = keep_subtree(tombstone.note_id); !kept) return kept;
      bind_text(sql_.delete_note.get(), 1, tombstone.note_id);
      if (auto deleted = step_to_end(db_, sql_.delete_note.get()); !deleted) return deleted;
      ++summary_.deleted;
    }
    const std::string_view deleted_at = arena_.keep(tombstone.deleted_at);
    if (auto seen = file_tombstones_.find(tombstone.note_id); seen != file_tombstones_.end()) {
      seen->second = deleted_at;
    } else {
      file_tombstones_.emplace(arena_.keep(tombstone.note_id), deleted_at);
    }
    return {};
  }

  // Before the note `id` here is deleted with its subtree: the local notes of the subtree are
  // gone from then on, and the rows written straight in below it move to the staging table.
  Result<void> keep_subtree(const std::string& id) {
    std::vector<std::string> subtree;
    sqlite3_stmt* rows = sql_.subtree.get();
    bind_text(rows, 1, id);
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) subtree.emplace_back(column_text(rows, 0));
    sqlite3_reset(rows);
    if (rc != SQLITE_DONE) return Error{sqlite_error_text(db_)};
    for (const std::string& below : subtree) {
      local_.notes.erase(below);
      const auto of_note = copies_.find(below);
      if (of_note == copies_.end()) continue;
      for (NoteCopy& copy : of_note->second.copies) {
        if (copy.place != CopyPlace::direct) continue;
        sqlite3_bind_int64(sql_.stage_written.get(), 1, copy.ordinal);
        bind_text(sql_.stage_written.get(), 2, below);
        if (auto staged = step_to_end(db_, sql_.stage_written.get()); !staged) return staged;
        copy.place = CopyPlace::staged;
      }
    }
    return {};
  }

  // Whether a row was written straight in for a note that ends as no copy of the file.
  static bool written_straight_and_lost(const CopiesOfNote& of_note) {
    return of_note.written == nullptr &&
           std::any_of(of_note.copies.begin(), of_note.copies.end(),
                       [](const NoteCopy& c) { return c.place == CopyPlace::direct; });
  }

  Result<void> stage_from_file(const ExchangeFileReading& read, const std::string& latest,
                               const std::vector<NoteCopy*>& wanted);

  sqlite3* db_;
  MergeStatements sql_;
  MergeArena& arena_;
  LocalState local_;
  MergeProgress::Run& progress_;
  MergeSummary summary_;
  std::uint64_t records_ = 0;
  std::int64_t ordinals_ = 0;
  FileTombstones file_tombstones_;
  NoteCopies copies_;
};

// The second pass: reads the file again and stages the copies of `wanted` (kept nowhere), making
// sure on the way that every valid copy of a note is still the one of the first pass.
class SecondPass : public ExchangeRecordSink {
 public:
  SecondPass(sqlite3* db, sqlite3_stmt* stage,
             std::vector<std::pair<std::string_view, std::string_view>> first_pass,
             std::vector<std::int64_t> wanted)
      : db_(db), stage_(stage), first_pass_(std::move(first_pass)), wanted_(std::move(wanted)) {}

  Result<void> note(std::variant<ExchangeNote, Refusal> record) override {
    const auto* note = std::get_if<ExchangeNote>(&record);
    if (note == nullptr) return {};
    const std::size_t ordinal = seen_++;
    if (ordinal >= first_pass_.size() || first_pass_[ordinal].first != note->id ||
        first_pass_[ordinal].second != note->updated_at) {
      return Error{kFileChanged};
    }
    if (!std::binary_search(wanted_.begin(), wanted_.end(), static_cast<std::int64_t>(ordinal))) {
      return {};
    }
    sqlite3_bind_int64(stage_, 1, static_cast<std::int64_t>(ordinal));
    bind_text(stage_, 2, note->id);
    bind_note(stage_, 3, *note);
    return step_to_end(db_, stage_);
  }
  Result<void> tombstone(std::variant<ExchangeTombstone, Refusal>) override { return {}; }

  bool saw_every_copy() const { return seen_ == first_pass_.size(); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stage_;
  std::vector<std::pair<std::string_view, std::string_view>> first_pass_;  // id, time by ordinal
  std::vector<std::int64_t> wanted_;                                       // sorted
  std::size_t seen_ = 0;
};

Result<void> Merge::stage_from_file(const ExchangeFileReading& read, const std::string& latest,
                                    const std::vector<NoteCopy*>& wanted) {
  std::vector<std::pair<std::string_view, std::string_view>> first_pass(
      static_cast<std::size_t>(ordinals_));
  for (const auto& [id, of_note] : copies_) {
    for (const NoteCopy& copy : of_note.copies) {
      first_pass[static_cast<std::size_t>(copy.ordinal)] = {id, copy.updated_at};
    }
  }
  std::vector<std::int64_t> ordinals;
  for (const NoteCopy* copy : wanted) ordinals.push_back(copy->ordinal);
  std::sort(ordinals.begin(), ordinals.end());
  SecondPass pass(db_, sql_.stage.get(), std::move(first_pass), std::move(ordinals));
  if (auto again = read(latest, pass); !again) return again;
  if (!pass.saw_every_copy()) return Error{kFileChanged};
  for (NoteCopy* copy : wanted) copy->place = CopyPlace::staged;
  return {};
}

Result<MergeSummary> merge_in(sqlite3* db, const ExchangeFileReading& read,
                              MergeProgress::Run& progress, const std::string& latest) {
  // Reading starts at once, while the local notes are read.
  ExchangeRecordStream records(read, latest);
  if (auto deferred = exec_sql(db, "PRAGMA defer_foreign_keys = ON"); !deferred) {
    return Error{deferred.error()};
  }
  // Declared first, so that it outlives every map and view made in it.
  MergeArena arena;
  auto local = LocalState::read(db, arena);
  if (!local) return Error{local.error()};
  if (auto dropped = exec_sql(db, "DROP TABLE IF EXISTS temp.merge_staging"); !dropped) {
    return Error{dropped.error()};
  }
  if (auto created = exec_sql(db, kCreateStaging); !created) return Error{created.error()};
  auto statements = MergeStatements::prepare(db);
  if (!statements) return Error{statements.error()};
  Merge merge(db, std::move(statements).value(), arena, std::move(local).value(), progress);
  std::vector<ExchangeRecord> batch;
  while (records.next(batch)) {
    for (ExchangeRecord& record : batch) {
      if (auto taken = merge.take(record); !taken) return Error{taken.error()};
    }
    progress.advance(batch.size());
  }
  if (auto verdict = records.verdict(); !verdict) return Error{verdict.error()};
  auto summary = merge.finish(read, latest);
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
  return merge_exchange_reading(
      db,
      [&source](std::string_view latest, ExchangeRecordSink& sink) {
        return read_exchange_file(source, latest, sink);
      },
      progress, now);
}

Result<MergeSummary> merge_exchange_reading(sqlite3* db, const ExchangeFileReading& read,
                                            MergeProgress& progress,
                                            std::chrono::system_clock::time_point now) {
  MergeProgress::Run run(progress);
  const std::string latest = latest_accepted_time(now);
  auto transaction = MergeTransaction::begin(db);
  if (!transaction) return Error{transaction.error()};
  auto summary = merge_in(db, read, run, latest);
  if (!summary) return summary;
  if (auto committed = transaction.value().commit(); !committed) return Error{committed.error()};
  return summary;
}

}  // namespace kelvo
