// Search on a generated database of 10,000 projects × 10 details with bodies of about 1 KB of
// Polish-like text (110,000 notes; 1 in 20 projects archived with its details). Measures what the
// host does for "plugin:search|warm_up", "…|prepare" and "…|query" (NoteSearch on the bridge's
// kind of connection). In rounds, each a new connection and search as at a start, once without and
// once with the index file an earlier run left: the warm-up request, the background build, the
// first search 2 s after the warm-up, the next search after the page edited a note, and the index's
// anonymous memory and PSS; beside them the reference, a first search with no warm-up (which waits
// for the whole build, as every first search did before). Then two-word queries answering their
// first screenful (best of five, processor time of the measuring thread and wall clock) and the
// next screenful. With --fts it also measures the candidate that was not chosen, SQLite FTS5 with
// the trigram tokenizer over the same folded text.
// Usage: kelvo_search_bench <work folder> [rounds] [--fts]   (the database is generated there
// once; 5 rounds by default; an optimised tree gives the real figures: see README.md)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/search/note_search.h"
#include "core/search/search_words.h"
#include "core/search/text_fold.h"

namespace {

namespace fs = std::filesystem;

// Serves as the limit of a query and, for the second page, as its offset too.
constexpr std::size_t kScreenful = 40;

struct Time {
  double cpu_ms;
  double wall_ms;
};

// Counts the calling thread only; work done on another thread shows up in the wall time alone.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Time measure(const std::function<void()>& work) {
  const double cpu = thread_cpu_ms();
  const auto wall = std::chrono::steady_clock::now();
  work();
  return {
      thread_cpu_ms() - cpu,
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count()};
}

// Runs `before` outside the measured time, ahead of each run. The two minima are taken separately
// and may come from different runs: 3 ms cpu with 9 ms wall, then 4 with 7, gives 3 and 7.
Time best_of_five(const std::function<void()>& before, const std::function<void()>& work) {
  Time best{1e18, 1e18};
  for (int run = 0; run < 5; ++run) {
    before();
    const Time t = measure(work);
    best = {std::min(best.cpu_ms, t.cpu_ms), std::min(best.wall_ms, t.wall_ms)};
  }
  return best;
}

// Accepts DONE and ROW beside OK, so one check serves open, exec, prepare and step. The message is
// read from the connection, so call it before anything else uses that connection.
void check(int rc, sqlite3* db, const std::string& what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
  }
}

// Moves the value out of a Result, or turns its error into an exception that ends the benchmark in
// main.
template <class T>
T value_or_throw(kelvo::Result<T> result) {
  if (!result) throw std::runtime_error(result.error());
  return std::move(result).value();
}

// Owns one connection. Whatever uses the handle must be gone before it closes, because
// sqlite3_close refuses while statements are open; the functions below therefore declare a Stmt or
// NoteSearch after its Db, and C++ destroys them in reverse order. Do not copy it, or the handle
// would be closed twice.
struct Db {
  sqlite3* handle = nullptr;
  explicit Db(const fs::path& path) { check(sqlite3_open(path.c_str(), &handle), handle, "open"); }
  ~Db() { sqlite3_close(handle); }
  void exec(const std::string& sql) {
    check(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), handle, sql);
  }
};

// Owns one prepared statement and finalizes it at the end of the scope, also when an exception
// leaves it. Must not outlive its Db, nor be copied.
struct Stmt {
  sqlite3_stmt* handle = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    check(sqlite3_prepare_v2(db, sql, -1, &handle, nullptr), db, sql);
  }
  ~Stmt() { sqlite3_finalize(handle); }
};

// Words of Polish-like text: syllables with and without diacritics, drawn by a Zipf law.
class TextSource {
 public:
  // The generator has a fixed seed and the word list is drawn before any text, so with the same
  // standard library the list is the same in every run. The queries in main rely on that: they
  // pick words by position, also when the database was generated by an earlier run.
  TextSource() : rng_(13) {
    const char* onsets[] = {"b", "c", "ch", "cz", "d", "dz", "g", "k", "l", "ł", "m",  "n",  "p",
                            "r", "s", "sz", "ś",  "t", "w",  "z", "ż", "ź", "ć", "pr", "st", "tr"};
    const char* vowels[] = {"a", "e", "i", "o", "u", "y", "ą", "ę", "ó", "ie"};
    std::uniform_int_distribution<std::size_t> onset(0, std::size(onsets) - 1);
    std::uniform_int_distribution<std::size_t> vowel(0, std::size(vowels) - 1);
    std::uniform_int_distribution<int> syllables(1, 4);
    // These words take the first ranks and so turn up most often, which gives the queries made of
    // them many matches. The drawn words after them may repeat.
    words_ = {"żółw", "projekt", "spotkanie", "zadanie", "klient", "faktura", "termin", "notatka"};
    while (words_.size() < 30000) {
      std::string word;
      for (int s = syllables(rng_); s > 0; --s) {
        word += std::string(onsets[onset(rng_)]) + vowels[vowel(rng_)];
      }
      words_.push_back(word);
    }
    double sum = 0;
    // Rank r weighs 1/r, and the running sums are kept for word() to search: the first three are
    // 1, 1.5 and 1.83.
    for (std::size_t r = 0; r < words_.size(); ++r) {
      cumulative_.push_back(sum += 1.0 / double(r + 1));
    }
  }
  // Draws a point below the total weight and takes the first word whose running sum reaches it. A
  // point of 1.2 lies above 1 and below 1.5, so it gives the second word, "projekt"; frequent
  // words own wider stretches.
  const std::string& word() {
    const double u = std::uniform_real_distribution<double>(0, cumulative_.back())(rng_);
    const auto at = std::lower_bound(cumulative_.begin(), cumulative_.end(), u);
    return words_[std::size_t(at - cumulative_.begin())];
  }
  // Adds whole words until the size is reached, so the result may run over by part of a word and
  // its separator. It ends with a space; for zero bytes it is empty.
  std::string text(std::size_t bytes) {
    std::string out;
    bool sentence_start = true;
    while (out.size() < bytes) {
      std::string w = word();
      // Only ASCII letters become capitals, 32 below their small forms. A word starting with ł or
      // ś begins with a byte outside a to z and stays as it is.
      if (sentence_start && w[0] >= 'a' && w[0] <= 'z') w[0] = char(w[0] - 32);
      out += w;
      // About one word in ten ends a sentence, and the next word then starts with a capital.
      sentence_start = std::uniform_int_distribution<int>(0, 9)(rng_) == 0;
      out += sentence_start ? ". " : " ";
    }
    return out;
  }
  const std::vector<std::string>& words() const { return words_; }

 private:
  std::mt19937_64 rng_;
  std::vector<std::string> words_;
  std::vector<double> cumulative_;
};

// The primary key is TEXT, so the table keeps SQLite's own rowid beside it. The rounds in
// measure_chosen pick the notes they edit and copy by that rowid.
constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS notes (id TEXT PRIMARY KEY NOT NULL, parent_id TEXT NULL, title "
    "TEXT NOT NULL, body TEXT NOT NULL DEFAULT '', sort_order INTEGER NOT NULL, status TEXT NOT "
    "NULL CHECK (status IN ('active', 'completed', 'archived')), created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, completed_at TEXT NULL, archived_at TEXT NULL, FOREIGN KEY "
    "(parent_id) REFERENCES notes(id) ON DELETE CASCADE);"
    "CREATE INDEX IF NOT EXISTS idx_notes_parent_order ON notes(parent_id, sort_order);"
    "CREATE INDEX IF NOT EXISTS idx_notes_status ON notes(status);"
    "CREATE INDEX IF NOT EXISTS idx_notes_archived_at ON notes(archived_at);";

// Writes all 110,000 notes in one transaction, as a commit for each would dominate the time. Rows
// get rowids in the order of insertion, eleven to a project: the project itself, then its ten
// details.
void generate(const fs::path& path, TextSource& source) {
  Db db(path);
  db.exec("PRAGMA journal_mode=WAL");
  db.exec(kSchema);
  db.exec("BEGIN");
  Stmt insert(db.handle,
              "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
              "updated_at, archived_at) VALUES (?, ?, ?, ?, ?, ?, '2026-01-01T00:00:00.000Z', "
              "'2026-01-01T00:00:00.000Z', ?)");
  const auto add = [&](const std::string& id, const std::string* parent, int order, bool archived) {
    const std::string title = source.text(30), body = source.text(1000);
    sqlite3_bind_text(insert.handle, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    if (parent) {
      sqlite3_bind_text(insert.handle, 2, parent->c_str(), -1, SQLITE_TRANSIENT);
    } else {
      // Bindings outlive the reset and are not cleared here, so an absent value must be bound as
      // NULL each time. Otherwise a project would keep the parent of the detail before it.
      sqlite3_bind_null(insert.handle, 2);
    }
    sqlite3_bind_text(insert.handle, 3, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.handle, 4, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.handle, 5, order);
    sqlite3_bind_text(insert.handle, 6, archived ? "archived" : "active", -1, SQLITE_STATIC);
    if (archived) {
      sqlite3_bind_text(insert.handle, 7, "2026-02-01T00:00:00.000Z", -1, SQLITE_STATIC);
    } else {
      sqlite3_bind_null(insert.handle, 7);
    }
    check(sqlite3_step(insert.handle), db.handle, "insert");
    sqlite3_reset(insert.handle);
  };
  char id[40];
  for (int p = 0; p < 10000; ++p) {
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", p);
    const std::string project = id;
    // Projects 0, 20, 40 and so on are archived, 500 of them, and their details below take the
    // same status: 5,500 notes in all.
    add(project, nullptr, p + 1, p % 20 == 0);
    for (int d = 0; d < 10; ++d) {
      // Joins project and detail into the last twelve digits, so project 12 with detail 3 ends in
      // 000012000003. The group 9000 keeps details apart from projects, which have 8000 there.
      std::snprintf(id, sizeof id, "00000000-0000-4000-9000-%06d%06d", p, d);
      add(id, &project, d + 1, p % 20 == 0);
    }
  }
  db.exec("COMMIT");
}

void print_time(const char* what, Time t, const std::string& extra = "") {
  std::printf("  %-48s %8.1f ms cpu %8.1f ms wall %s\n", what, t.cpu_ms, t.wall_ms, extra.c_str());
}

// The process's anonymous memory and proportional set size (PSS), in KiB.
struct Memory {
  long anon_kib = 0;
  long pss_kib = 0;
};

// Reads Linux's summary of the process's mappings. If it cannot be opened, both figures stay 0.
Memory memory() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  Memory m;
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Anonymous:", 0) == 0) m.anon_kib = std::stol(line.substr(10));
    // The colon belongs to the prefix, so that lines such as Pss_Anon do not match. stol skips the
    // padding and stops before the unit.
    if (line.rfind("Pss:", 0) == 0) m.pss_kib = std::stol(line.substr(4));
  }
  return m;
}

// Takes its own copy to sort, so the caller's order stays. Needs at least one value; for an even
// count the median is the upper of the middle two, such as the third of four.
std::string figures(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  char text[96];
  std::snprintf(text, sizeof text, "min %7.1f  median %7.1f  max %7.1f ms wall", values.front(),
                values[values.size() / 2], values.back());
  return text;
}

double wall_ms(const std::function<void()>& work) { return measure(work).wall_ms; }

// Measures NoteSearch in two parts: rounds that imitate starts of the host, each with fresh
// connections and searches, then the queries on one search that is already built. Needs at least
// one round, because the summaries read the first and last of the collected values.
void measure_chosen(const fs::path& database, const std::vector<std::string>& queries, int rounds) {
  std::printf("\nfolded index in a mapped file of the cache folder (the one in use)\n");
  const fs::path index_file = database.parent_path() / "cache" / "search" / "kelvo.index";
  long long text_bytes = 0;
  {
    Db db(database);
    // The casts make length count bytes instead of characters, so "ł" counts as two. The sum is
    // the base for the memory percentages below.
    Stmt sum(db.handle,
             "SELECT total(length(CAST(title AS BLOB)) + length(CAST(body AS BLOB))) "
             "FROM notes");
    sqlite3_step(sum.handle);
    text_bytes = sqlite3_column_int64(sum.handle, 0);
  }
  const std::string& q = queries.front();
  // Each round: a new run of the host on the database (a new connection and search), as at a
  // start; the reference is the host of before, whose first search built the index in-line.
  std::vector<double> first_without_file, first_from_file, first_cold, after_edit, after_create,
      build_cold, build_from_file, warm_up_call;
  std::vector<long> anon_index, pss_index;
  for (int round = 0; round < rounds; ++round) {
    // The order matters: the pass without a file deletes it and builds anew, and the pass with a
    // file starts from what that one left. The reference at the end of the round deletes it again.
    for (const bool with_file : {false, true}) {
      if (!with_file) fs::remove(index_file);
      Db db(database);
      // Taken with the connection open but before the search exists, so the difference after
      // prepare() covers what the search and its reads of the database added.
      const Memory before = memory();
      kelvo::NoteSearch search(db.handle, index_file);
      // Kelvo idle for 2 s after the warm-up that follows the first paint, then the first search.
      warm_up_call.push_back(wall_ms([&] { value_or_throw(search.warm_up()); }));
      // Called directly, so the build runs to its end on this thread and the wall time is the
      // whole build.
      const double build = wall_ms([&] { value_or_throw(search.prepare()); });
      (with_file ? build_from_file : build_cold).push_back(build);
      const Memory built = memory();
      if (with_file) {
        anon_index.push_back(built.anon_kib - before.anon_kib);
        pss_index.push_back(built.pss_kib - before.pss_kib);
      }
      // Sleeps only for what the build left of the 2 seconds: 1,700 ms after a build of 300 ms,
      // nothing after one of 2,500 ms.
      std::this_thread::sleep_for(
          std::chrono::milliseconds(std::max(0, 2000 - static_cast<int>(build))));
      (with_file ? first_from_file : first_without_file).push_back(wall_ms([&] {
        value_or_throw(search.query(q, 0, kScreenful));
      }));
      // Edits through the connection the search was given. Round 0 takes rowid 500, detail 3 of
      // project 45, which is not archived. Both passes of a round edit the same note, and the
      // added word stays in the database.
      db.exec(
          "UPDATE notes SET body = body || ' zmiana', updated_at = "
          "'2026-03-01T00:00:00.000Z' WHERE rowid = " +
          std::to_string(500 + round));
      after_edit.push_back(wall_ms([&] { value_or_throw(search.query(q, 0, kScreenful)); }));
      // A new detail changes the order, which the next search sorts again.
      db.exec(
          "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
          "updated_at) SELECT id || '-new', parent_id, title, body, 0, 'active', created_at, "
          "updated_at FROM notes WHERE rowid = " +
          std::to_string(700 + round));
      after_create.push_back(wall_ms([&] { value_or_throw(search.query(q, 0, kScreenful)); }));
      // Both passes of a round copy the same note, so a copy left behind would clash with the next
      // one on the primary key. Deleting happens outside the measured time.
      db.exec("DELETE FROM notes WHERE id LIKE '%-new'");
    }
    {
      // The reference: no file, no warm_up and no prepare, so the first query has to bear the
      // whole build.
      fs::remove(index_file);
      Db db(database);
      kelvo::NoteSearch search(db.handle, index_file);
      first_cold.push_back(wall_ms([&] { value_or_throw(search.query(q, 0, kScreenful)); }));
    }
  }
  std::printf("  indexed text (titles and bodies): %.1f MiB; %d rounds\n",
              double(text_bytes) / 1048576, rounds);
  std::printf("  %-56s %s\n", "warm_up request (on the database's strand)",
              figures(warm_up_call).c_str());
  std::printf("  %-56s %s\n", "background build, no earlier file", figures(build_cold).c_str());
  std::printf("  %-56s %s\n", "background build from the earlier file",
              figures(build_from_file).c_str());
  std::printf("  %-56s %s\n", "first search 2 s after the warm-up, no earlier file",
              figures(first_without_file).c_str());
  std::printf("  %-56s %s\n", "first search 2 s after the warm-up, earlier file",
              figures(first_from_file).c_str());
  std::printf("  %-56s %s\n", "next search after the page edited a note",
              figures(after_edit).c_str());
  std::printf("  %-56s %s\n", "next search after the page created a note",
              figures(after_create).c_str());
  std::printf("  %-56s %s\n", "reference: first search without warm-up (in-line build)",
              figures(first_cold).c_str());
  // Sorted so that front and back are the smallest and largest growth over the rounds that started
  // from a file.
  std::sort(anon_index.begin(), anon_index.end());
  std::sort(pss_index.begin(), pss_index.end());
  const double text_kib = double(text_bytes) / 1024;
  std::printf(
      "  index memory: anonymous +%ld..%ld KiB (%.1f%%..%.1f%% of the indexed text), "
      "PSS +%ld..%ld KiB (file pages included)\n",
      anon_index.front(), anon_index.back(), 100.0 * double(anon_index.front()) / text_kib,
      100.0 * double(anon_index.back()) / text_kib, pss_index.front(), pss_index.back());

  Db db(database);
  kelvo::NoteSearch search(db.handle, index_file);
  // Builds the index ahead of the loop, so that the times below hold searching alone.
  value_or_throw(search.prepare());
  for (const std::string& query : queries) {
    std::size_t total = 0;
    // A query differing from the last one: the scan runs every time.
    const Time t =
        best_of_five([&] { value_or_throw(search.query("", 0, kScreenful)); },
                     [&] { total = value_or_throw(search.query(query, 0, kScreenful))["total"]; });
    print_time(("\"" + query + "\"").c_str(), t, std::to_string(total) + " found");
  }
  // Starts at offset 40 of the first query. Nothing is asked between the runs here, so from the
  // second run on the same query simply repeats, unlike in the loop above.
  print_time("its next screenful",
             best_of_five([] {}, [&] { value_or_throw(search.query(q, kScreenful, kScreenful)); }));
}

// Makes an FTS5 string of a word, so that operators and punctuation in it are taken literally. A
// quote inside is doubled: a"b becomes "a""b".
std::string fts_phrase(const std::string& word) {
  std::string quoted = "\"";
  for (char c : word) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Builds the trigram index anew in its own file, then asks it the same queries. Both sides go
// through the same fold: the documents before they are inserted, the queries through search_words.
void measure_fts(const fs::path& dir, const fs::path& database,
                 const std::vector<std::string>& queries) {
  std::printf("\nFTS5 trigram over the folded text, contentless, in its own file\n");
  const kelvo::TextFold fold;
  const fs::path index_path = dir / "search-trigram.db";
  fs::remove(index_path);
  Db db(database);
  Db index(index_path);
  // Contentless, so the table stores no text and can answer row ids only. Full detail keeps the
  // positions of the trigrams, which a phrase match on words longer than three letters needs.
  index.exec(
      "CREATE VIRTUAL TABLE fts USING fts5(doc, tokenize='trigram', content='', detail='full')");
  const Time build = measure([&] {
    index.exec("BEGIN");
    Stmt rows(db.handle, "SELECT rowid, title, body FROM notes");
    Stmt insert(index.handle, "INSERT INTO fts(rowid, doc) VALUES (?, ?)");
    std::string doc;
    while (sqlite3_step(rows.handle) == SQLITE_ROW) {
      doc = fold.fold(reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 1)));
      // The line break parts title and body, so a word cannot match across the end of one and the
      // start of the other.
      doc.push_back('\n');
      fold.append(reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 2)), doc);
      sqlite3_bind_int64(insert.handle, 1, sqlite3_column_int64(rows.handle, 0));
      // SQLITE_STATIC leaves the text in `doc`, which must not change until the step is done. The
      // next row changes it only after the reset and binds it again before stepping.
      sqlite3_bind_text(insert.handle, 2, doc.data(), int(doc.size()), SQLITE_STATIC);
      check(sqlite3_step(insert.handle), index.handle, "fts insert");
      sqlite3_reset(insert.handle);
    }
    index.exec("COMMIT");
    // Merges the index into as few pieces as possible before the queries run; its cost counts as
    // part of the building time.
    index.exec("INSERT INTO fts(fts) VALUES ('optimize')");
  });
  print_time("building", build,
             "file " + std::to_string(fs::file_size(index_path) / 1048576) + " MiB");
  for (const std::string& q : queries) {
    std::string match;
    bool short_word = false;
    for (const std::string& w : kelvo::search_words(q, fold)) {
      // A trigram index has no entry for fewer than three characters, so one short word rules out
      // the whole query. size() counts bytes, which are letters as long as the folded word is
      // ASCII.
      short_word = short_word || w.size() < 3;
      // Every word must occur, in any order: zolw and termin give "zolw" AND "termin".
      match += (match.empty() ? "" : " AND ") + fts_phrase(w);
    }
    if (short_word) {
      std::printf("  %-48s words under 3 letters: the index cannot answer\n",
                  ("\"" + q + "\"").c_str());
      continue;
    }
    std::size_t found = 0;
    const Time t =
        best_of_five([] {},
                     [&] {
                       // Prepared inside the measured work, so compiling the query counts too. The
                       // loop then steps through all matches, not just one screenful, and reads
                       // neither text nor order.
                       Stmt s(index.handle, "SELECT rowid FROM fts WHERE fts MATCH ?");
                       sqlite3_bind_text(s.handle, 1, match.c_str(), -1, SQLITE_TRANSIENT);
                       found = 0;
                       while (sqlite3_step(s.handle) == SQLITE_ROW) ++found;
                     });
    print_time(("\"" + q + "\"").c_str(), t, std::to_string(found) + " found (row ids only)");
  }
}

}  // namespace

// Exits with 2 on wrong usage and 1 on a failure. A database already in the work folder is used as
// it is, so delete it to have a new one generated.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kelvo_search_bench <work folder> [rounds] [--fts]\n");
    return 2;
  }
  try {
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    const fs::path database = dir / "kelvo.db";
    // Made even if the database exists, because the queries below take words from its list.
    TextSource source;
    if (!fs::exists(database)) {
      const Time t = measure([&] { generate(database, source); });
      std::printf("generated %s in %.0f ms\n", database.c_str(), t.wall_ms);
    }
    std::printf("database file: %.1f MiB\n", double(fs::file_size(database)) / 1048576);
    // The pairs cover common words, capitals, spellings without diacritics, words from ever rarer
    // ranks of the list, and single letters, which match far more text.
    const std::vector<std::string> queries = {"projekt zadanie",
                                              "ŻÓŁW termin",
                                              "zolw notatka",
                                              source.words()[200] + " " + source.words()[3000],
                                              source.words()[20000] + " " + source.words()[25000],
                                              "Klient FAKTURA",
                                              "a e"};
    // The number of rounds counts only as the second argument and --fts only as the last: "dir 3
    // --fts" gives 3 rounds and the FTS part, while "dir --fts 3" gives 5 rounds without it.
    const int rounds = argc > 2 && std::string(argv[2]) != "--fts" ? std::stoi(argv[2]) : 5;
    measure_chosen(database, queries, rounds);
    if (std::string(argv[argc - 1]) == "--fts") measure_fts(dir, database, queries);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
