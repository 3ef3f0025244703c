// The merge against a plain reference written here: on random small files and databases (a few
// notes, copies of them with ties of times, deletion records, broken records, either array first),
// the summary and the final `notes` and `sync_tombstones` rows are those of a merge that looks up
// every record as it comes and decides by the rules as stated, without the merge's ways of
// keeping copies (written at once, staged, or read again from the file).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/database/database_connection.h"
#include "core/database/migrations.h"
#include "core/transfer/exchange_merge.h"
#include "support/exchange_files.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

namespace fs = std::filesystem;
using testing::minute_time;
using testing::note_id;
using testing::SqliteFile;
using testing::TempHome;

// Each merge gets this as its clock; kFuture lies three days past it, beyond the one day a record
// may be ahead.
const auto kNow = std::chrono::sys_days(std::chrono::year(2026) / 3 / 2) + std::chrono::hours(10);
constexpr char kFuture[] = "2026-03-05T10:00:00.000Z";

// Holds just the columns the two merges are compared on; body, status and creation time take no
// part.
struct Row {
  std::optional<std::string> parent;
  std::string title;
  std::string updated;
  std::int64_t sort_order = 1;
};
using Rows = std::map<std::string, Row>;
using Tombstones = std::map<std::string, std::string>;

// A record of the file as the generator made it.
struct Record {
  bool note;
  std::string id;
  Row row;              // of a note
  std::string time;     // of a deletion record
  bool broken = false;  // its status (or time) is of no kind the page writes
  // The reference merge goes by these two flags, so it needs no parsing of times or fields.
  bool future = false;  // its time is more than a day ahead
};

struct Case {
  Rows here;
  Tombstones recorded;
  std::vector<Record> notes;
  std::vector<Record> tombstones;
  bool tombstones_first;
};

// One generator feeds the whole case, so a seed gives the same case again with the same standard
// library. A draw added or moved changes what every later draw gives for that seed.
Case random_case(unsigned seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int from, int to) {
    return std::uniform_int_distribution(from, to)(random);
  };
  Case c;
  std::vector<std::string> projects;
  for (int n = 1; n <= 4; ++n) {
    if (pick(0, 2) == 0) continue;
    // A parent is picked from the projects made so far, so the rows here are at most two levels
    // deep.
    const bool detail = !projects.empty() && pick(0, 2) > 0;
    Row row{std::nullopt, "tutaj", minute_time(pick(0, 4)), 1};
    if (detail) row.parent = projects[static_cast<std::size_t>(pick(0, int(projects.size()) - 1))];
    if (!detail) projects.push_back(note_id(n));
    c.here.emplace(note_id(n), row);
  }
  if (pick(0, 3) == 0) c.recorded[note_id(pick(1, 4))] = minute_time(pick(0, 5));
  // Up to ten copies share four ids and six minutes, so repeated ids and equal times are common.
  for (int k = pick(0, 10); k > 0; --k) {
    Record note{true, note_id(pick(1, 4)), {}, "", pick(0, 11) == 0, pick(0, 15) == 0};
    // The number is the copy's place in the array, so a title in a failed check tells which copy
    // won.
    note.row.title = "kopia " + std::to_string(c.notes.size());
    note.row.updated = note.future ? kFuture : minute_time(pick(0, 5));
    note.row.sort_order = pick(1, 3);
    // Three copies in five get a parent, drawn without a check: it may be the note itself, a
    // detail or a note found nowhere, which gives the tree rule its work.
    if (pick(0, 4) > 1) note.row.parent = note_id(pick(1, 4));
    c.notes.push_back(note);
  }
  for (int k = pick(0, 4); k > 0; --k) {
    Record tombstone{
        false,           note_id(pick(1, 4)), {}, minute_time(pick(0, 5)), pick(0, 11) == 0,
        pick(0, 15) == 0};
    if (tombstone.future) tombstone.time = kFuture;
    c.tombstones.push_back(tombstone);
  }
  c.tombstones_first = pick(0, 1) == 0;
  return c;
}

Json element(const Record& r) {
  Json json = Json::object();
  if (!r.note) {
    json["noteId"] = r.id;
    json["deletedAt"] = r.broken ? Json(5) : Json(r.time);
    return json;
  }
  json["id"] = r.id;
  json["parentId"] = r.row.parent ? Json(*r.row.parent) : Json(nullptr);
  json["title"] = r.row.title;
  json["body"] = "";
  json["sortOrder"] = r.row.sort_order;
  json["status"] = r.broken ? "usunięta" : "active";
  json["createdAt"] = minute_time(0);
  json["updatedAt"] = r.row.updated;
  json["completedAt"] = nullptr;
  json["archivedAt"] = nullptr;
  return json;
}

std::string file_text(const Case& c) {
  Json notes = Json::array();
  for (const Record& r : c.notes) notes.push_back(element(r));
  Json tombstones = Json::array();
  for (const Record& r : c.tombstones) tombstones.push_back(element(r));
  Json file = Json::object();
  file["app"] = "Kelvo";
  file["schemaVersion"] = 1;
  // The order of assignment places the two arrays, so Json must keep its keys as inserted; sorted
  // keys would put notes first in each file.
  if (c.tombstones_first) file["tombstones"] = tombstones;
  file["notes"] = notes;
  if (!c.tombstones_first) file["tombstones"] = tombstones;
  return file.dump(1);
}

struct Outcome {
  std::string summary;
  Rows rows;
  Tombstones tombstones;
};

// The rows as lines, for comparing and for showing a difference.
std::vector<std::string> lines(const Rows& rows) {
  std::vector<std::string> all;
  for (const auto& [id, row] : rows) {
    // Keeps an id from its 36th character on, enough to tell notes 1 to 4 apart; an id shorter
    // than 35 characters would throw.
    all.push_back(id.substr(35) + " under " + (row.parent ? row.parent->substr(35) : "-") + ": " +
                  row.title + " at " + row.updated + " #" + std::to_string(row.sort_order));
  }
  return all;
}

// The rules as stated, a lookup per record.
Outcome reference_merge(const Case& c) {
  MergeSummary summary;
  Rows rows = c.here;
  Tombstones recorded = c.recorded;
  Tombstones file_tombstones;
  struct Copy {
    Row row;
  };
  std::map<std::string, std::vector<Copy>> copies;
  std::vector<std::string> first_seen;
  const auto refuse = [&](Refusal why) {
    ++summary.refused;
    ++(why == Refusal::bad_fields ? summary.bad_fields : summary.from_future);
  };
  const auto take_tombstone = [&](const Record& r) {
    // A record can be both broken and in the future; it is counted once, under bad fields.
    if (r.broken) return refuse(Refusal::bad_fields);
    if (r.future) return refuse(Refusal::from_future);
    if (!recorded.contains(r.id) || r.time > recorded[r.id]) recorded[r.id] = r.time;
    // Here the last record of a note counts, while `recorded` keeps the latest time: records at
    // minutes 5 and then 2 leave 2 here and 5 there.
    file_tombstones[r.id] = r.time;
    const auto here = rows.find(r.id);
    // A deletion at the very minute of the row's change leaves the row in place.
    if (here == rows.end() || !(r.time > here->second.updated)) return;
    std::vector<std::string> doomed{r.id};
    while (!doomed.empty()) {
      // Copied before the pop, which destroys the element. Children are pushed while scanning and
      // erased in later turns, so the map does not change under the loop.
      const std::string next = doomed.back();
      doomed.pop_back();
      rows.erase(next);
      for (const auto& [id, row] : rows) {
        if (row.parent == next) doomed.push_back(id);
      }
    }
    // Counts one per deletion record that took its note, however many details went with it.
    ++summary.deleted;
  };
  const auto take_note = [&](const Record& r) {
    if (r.broken) return refuse(Refusal::bad_fields);
    if (r.future) return refuse(Refusal::from_future);
    if (!copies.contains(r.id)) first_seen.push_back(r.id);
    copies[r.id].push_back({r.row});
  };
  const auto all_of = [&](const std::vector<Record>& records, auto take) {
    for (const Record& r : records) take(r);
  };
  // Copies and deletion records touch separate state up to this point, so the reference gives one
  // result for either order of the arrays, and the merge is held to that.
  if (c.tombstones_first) all_of(c.tombstones, take_tombstone);
  all_of(c.notes, take_note);
  if (!c.tombstones_first) all_of(c.tombstones, take_tombstone);

  enum Taken { added, updated, skipped };
  std::map<std::string, Row> winners;
  std::vector<std::pair<std::string, Taken>> taken;
  for (const std::string& id : first_seen) {
    auto ordered = copies[id];
    // Projects come first, then details by parent, then by sort order, with file order for the
    // rest. This settles ties of time: of a project copy and a detail copy both at minute 5, the
    // project wins, as the second is not later.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Copy& a, const Copy& b) {
      if (a.row.parent == b.row.parent) return a.row.sort_order < b.row.sort_order;
      if (!a.row.parent) return true;
      if (!b.row.parent) return false;
      return *a.row.parent < *b.row.parent;
    });
    for (const Copy& copy : ordered) {
      // A copy is measured against the winner so far, then against the row that outlived the
      // deletions. Copies of a new note at minutes 3, 5 and 4 count as added, updated and skipped.
      std::optional<std::string> current;
      if (winners.contains(id)) {
        current = winners[id].updated;
      } else if (rows.contains(id)) {
        current = rows[id].updated;
      }
      Taken made = added;
      // Only deletions from the file hold a copy back, and an equal time is enough; one known just
      // to the database does not.
      if (file_tombstones.contains(id) && file_tombstones[id] >= copy.row.updated) {
        made = skipped;
      } else if (current) {
        made = copy.row.updated > *current ? updated : skipped;
      }
      if (made != skipped) winners[id] = copy.row;
      taken.emplace_back(id, made);
    }
  }
  const auto project_here = [&](const std::string& id) {
    return rows.contains(id) && (!rows[id].parent || rows[id].parent->empty());
  };
  std::set<std::string> outside;
  for (const auto& [id, row] : winners) {
    if (!row.parent) continue;
    const auto parent = winners.find(*row.parent);
    // A project here can be relied on even if a winner would make it a detail, since that winner
    // is itself put outside by project_here(id).
    const bool under_project =
        (parent != winners.end() && !parent->second.parent) || project_here(*row.parent);
    if (*row.parent == id || project_here(id) || !under_project) outside.insert(id);
  }
  // The tree rule falls on the note, not on single copies: if copies at minutes 3, 5 and 4 end
  // outside the tree, two are refused and the last stays skipped.
  for (const auto& [id, made] : taken) {
    if (made != skipped && outside.contains(id)) {
      ++summary.refused;
      ++summary.outside_tree;
    } else {
      ++(made == added ? summary.added : made == updated ? summary.updated : summary.skipped);
    }
  }
  // Runs after `outside` is complete, because project_here reads `rows` and must see them as the
  // deletions left them.
  for (const auto& [id, row] : winners) {
    if (!outside.contains(id)) rows[id] = row;
  }
  return {testing::summary_line(summary), rows, recorded};
}

TEST(ExchangeMergeProperty, EndsAsTheReferenceMergeOnRandomFiles) {
  for (unsigned seed = 0; seed < 500; ++seed) {
    // Names the seed in a failure, from which random_case builds the same case.
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Case c = random_case(seed);
    TempHome home;
    const fs::path file = home.root() / "kelvo.db";
    {
      SqliteFile db(file);
      db.exec("PRAGMA journal_mode = WAL");
      for (const Migration& migration : kelvo_migrations()) db.exec(migration.sql);
      // Projects first, so that every detail's project is there.
      for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [id, row] : c.here) {
          if (row.parent.has_value() != (pass == 1)) continue;
          db.exec(
              "INSERT INTO notes (id, parent_id, title, sort_order, status, created_at, "
              "updated_at) VALUES ('" +
              id + "', " + (row.parent ? "'" + *row.parent + "'" : "NULL") + ", '" + row.title +
              "', 1, 'active', 'c', '" + row.updated + "')");
        }
      }
      for (const auto& [id, time] : c.recorded) {
        db.exec("INSERT INTO sync_tombstones VALUES ('" + id + "', '" + time + "')");
      }
    }
    const fs::path source = home.root() / "plik.kelvo";
    testing::write_file(source, file_text(c));
    MergeProgress progress;
    auto connection = DatabaseConnection::open(file);
    ASSERT_TRUE(connection);
    const auto summary = merge_exchange_file(connection.value().handle(), source, progress, kNow);
    ASSERT_TRUE(summary) << summary.error() << "\n" << file_text(c);

    Outcome merged{testing::summary_line(summary.value()), {}, {}};
    SqliteFile db(file);
    // A NULL parent would turn the whole joined text into NULL, hence the dash. No generated value
    // holds a bar, so the split below is exact.
    for (const std::string& line : db.column(
             "SELECT id || '|' || coalesce(parent_id, '-') || '|' || title || '|' || updated_at "
             "|| '|' || sort_order FROM notes")) {
      std::vector<std::string> parts;
      for (std::size_t at = 0;;) {
        const auto bar = line.find('|', at);
        // At the last part `bar` is npos, and substr cuts the oversized length to the end of the
        // line.
        parts.push_back(line.substr(at, bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
      }
      merged.rows[parts[0]] = Row{parts[1] == "-" ? std::nullopt : std::optional(parts[1]),
                                  parts[2], parts[3], std::stoll(parts[4])};
    }
    for (const std::string& line :
         db.column("SELECT note_id || '|' || deleted_at FROM sync_tombstones")) {
      merged.tombstones[line.substr(0, line.find('|'))] = line.substr(line.find('|') + 1);
    }
    const Outcome expected = reference_merge(c);
    // These checks do not stop the test, so one failing seed shows its differences in summary,
    // rows and deletions together.
    EXPECT_EQ(merged.summary, expected.summary) << file_text(c);
    EXPECT_EQ(lines(merged.rows), lines(expected.rows)) << file_text(c);
    EXPECT_EQ(merged.tombstones, expected.tombstones) << file_text(c);
  }
}

}  // namespace
}  // namespace kelvo
