// Search index candidates on a generated database of 10,000 projects × 10 details with bodies of
// about 1 KB of Polish-like text: (1) a scan over a folded in-memory copy, (2) SQLite FTS5 with the
// trigram tokenizer over the same folded text, in a separate file. Prints build time, memory or
// file size, the staleness check, and the time of two-word queries.
// Usage: search_prototype <work folder>   (the database is generated there once and reused)
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "text_fold.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Steady clock, so a change of the system time during a run cannot distort the result; the cast to
// a double keeps fractions of a millisecond.
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this thread: on a shared, loaded machine it moves far less than the wall clock.
double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Resident memory from the VmRSS line of /proc/self/status. The prefix is 6 characters long, and
// std::stol skips the blanks after it and stops at the unit, so "VmRSS:   12345 kB" gives 12345.
// Without such a line the result is 0.
long rss_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// Accepts the three codes that mean success: OK from open, prepare and exec, ROW and DONE from
// step. Any other code throws with the connection's latest message, so call it right after the
// failing call, before another call on `db` replaces that message.
void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
  }
}

// Owns one connection. Statements on it must be finalized first, because sqlite3_close refuses to
// close while one is left; declaring each Stmt after its Db gives that order on scope exit.
struct Db {
  sqlite3* handle = nullptr;
  explicit Db(const fs::path& path) {
    check(sqlite3_open(path.c_str(), &handle), handle, "open");
  }
  ~Db() { sqlite3_close(handle); }
  void exec(const char* sql) { check(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), handle, sql); }
};

struct Stmt {
  sqlite3_stmt* handle = nullptr;
  Stmt(sqlite3* db, const char* sql) { check(sqlite3_prepare_v2(db, sql, -1, &handle, nullptr), db, sql); }
  ~Stmt() { sqlite3_finalize(handle); }
};

// Words of Polish-like text: syllables with and without diacritics, drawn by a Zipf law.
class TextSource {
 public:
  // The fixed seed makes the word list the same on each run of a build, which main needs: it picks
  // query words by index even when the database comes from an earlier run. The list is drawn
  // before any text, so its content does not depend on how much text follows.
  TextSource() : rng_(13) {
    const char* onsets[] = {"b", "c", "ch", "cz", "d", "dz", "g", "k", "l", "ł", "m", "n", "p",
                            "r", "s", "sz", "ś", "t", "w", "z", "ż", "ź", "ć", "pr", "st", "tr"};
    const char* vowels[] = {"a", "e", "i", "o", "u", "y", "ą", "ę", "ó", "ie"};
    std::uniform_int_distribution<std::size_t> onset(0, std::size(onsets) - 1);
    std::uniform_int_distribution<std::size_t> vowel(0, std::size(vowels) - 1);
    std::uniform_int_distribution<int> syllables(1, 4);
    // The first places get the largest weights, so these known words are frequent in the text and
    // the fixed queries in main find matches.
    words_ = {"żółw", "projekt", "spotkanie", "zadanie", "klient", "faktura", "termin", "notatka"};
    while (words_.size() < 30000) {
      std::string word;
      for (int s = syllables(rng_); s > 0; --s) word += std::string(onsets[onset(rng_)]) + vowels[vowel(rng_)];
      words_.push_back(word);
    }
    // Running sums of the weights 1/rank: 1, 1.5, 1.83 and so on, up to about 10.9 for 30,000
    // words. The first word is therefore drawn about 9% of the time.
    double sum = 0;
    for (std::size_t r = 0; r < words_.size(); ++r) cumulative_.push_back(sum += 1.0 / double(r + 1));
  }
  // Draws a point below the total and takes the first running sum that is not less than it. For
  // example, 1.2 lies above 1 and below 1.5, so it picks index 1, "projekt".
  const std::string& word() {
    const double u = std::uniform_real_distribution<double>(0, cumulative_.back())(rng_);
    return words_[std::size_t(std::lower_bound(cumulative_.begin(), cumulative_.end(), u) - cumulative_.begin())];
  }
  // Adds whole words until at least `bytes` bytes are there, so the result runs over by up to a
  // word and its separator, and zero gives an empty text. About one word in ten ends a sentence.
  std::string text(std::size_t bytes) {
    std::string out;
    bool sentence_start = true;
    while (out.size() < bytes) {
      std::string w = word();
      // Only an ASCII first letter gets a capital. A word such as "żółw" starts with a byte of a
      // multi-byte sequence, which subtracting 32 would corrupt.
      if (sentence_start && w[0] >= 'a' && w[0] <= 'z') w[0] = char(w[0] - 32);
      out += w;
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

constexpr char kSchema[] =
    "CREATE TABLE IF NOT EXISTS notes (id TEXT PRIMARY KEY NOT NULL, parent_id TEXT NULL, title TEXT NOT NULL,"
    " body TEXT NOT NULL DEFAULT '', sort_order INTEGER NOT NULL, status TEXT NOT NULL CHECK (status IN"
    " ('active', 'completed', 'archived')), created_at TEXT NOT NULL, updated_at TEXT NOT NULL,"
    " completed_at TEXT NULL, archived_at TEXT NULL, FOREIGN KEY (parent_id) REFERENCES notes(id) ON DELETE CASCADE);"
    "CREATE INDEX IF NOT EXISTS idx_notes_parent_order ON notes(parent_id, sort_order);"
    "CREATE INDEX IF NOT EXISTS idx_notes_status ON notes(status);"
    "CREATE INDEX IF NOT EXISTS idx_notes_archived_at ON notes(archived_at);";

// Writes 110,000 rows: 10,000 projects and their 10 details each. On return the statement is
// finalized before the connection closes, so SQLite can move the write-ahead log into the main
// file, whose size main prints next.
void generate(const fs::path& path, TextSource& source) {
  Db db(path);
  db.exec("PRAGMA journal_mode=WAL");
  db.exec(kSchema);
  // One transaction for all rows; otherwise each INSERT would commit on its own and generation
  // would take far longer. The journal mode is set before it because SQLite cannot enter WAL mode
  // inside a transaction.
  db.exec("BEGIN");
  Stmt insert(db.handle,
              "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at)"
              " VALUES (?, ?, ?, ?, ?, ?, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')");
  // Binds all six parameters on each call, so nothing is carried over from the previous row. A
  // null `parent` marks a project and is stored as NULL.
  auto add = [&](const std::string& id, const std::string* parent, int order, bool archived) {
    const std::string title = source.text(30), body = source.text(1000);
    sqlite3_bind_text(insert.handle, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    if (parent) sqlite3_bind_text(insert.handle, 2, parent->c_str(), -1, SQLITE_TRANSIENT);
    else sqlite3_bind_null(insert.handle, 2);
    sqlite3_bind_text(insert.handle, 3, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.handle, 4, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert.handle, 5, order);
    sqlite3_bind_text(insert.handle, 6, archived ? "archived" : "active", -1, SQLITE_STATIC);
    check(sqlite3_step(insert.handle), db.handle, "insert");
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(insert.handle);
  };
  char id[40];
  for (int p = 0; p < 10000; ++p) {
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", p);
    // A copy, because the detail loop overwrites `id` while each detail still needs its project's
    // id as parent.
    const std::string project = id;
    // Every 20th project is archived together with its details: 500 projects, 5,500 rows.
    add(project, nullptr, p + 1, p % 20 == 0);
    for (int d = 0; d < 10; ++d) {
      // Project and detail number fill six digits each, so ids stay unique: project 7, detail 3
      // ends in 000007000003.
      std::snprintf(id, sizeof id, "00000000-0000-4000-9000-%06d%06d", p, d);
      add(id, &project, d + 1, p % 20 == 0);
    }
  }
  db.exec("COMMIT");
}

struct Entry {
  sqlite3_int64 rowid;
  std::string signature;  // the columns that a change of the note always changes
  std::string folded;     // title, a line feed, body
};

// The column positions matter: 0 is the rowid, 1 to 7 go into the signature, 8 and 9 are the text
// to fold. The staleness query in main repeats columns 0 to 7 in the same order.
const char kRows[] =
    "SELECT rowid, id, parent_id, status, sort_order, created_at, updated_at, archived_at, title, body FROM notes";

// Joins columns 1 to 7 as text, each followed by a separator. A NULL adds only its separator, so a
// value that moves to the neighbouring column still changes the signature.
std::string signature_of(sqlite3_stmt* s) {
  std::string sig;
  for (int c = 1; c <= 7; ++c) {
    if (const auto* t = sqlite3_column_text(s, c)) sig.append(reinterpret_cast<const char*>(t));
    sig.push_back('\x1f');
  }
  return sig;
}

// Splits at spaces, and repeated spaces give no empty words. The longest word comes first because
// it tends to rule out an entry soonest: "ŻÓŁW termin" becomes "termin", "zolw". The words go
// through the same fold as the entries, so plain byte comparison is enough afterwards.
std::vector<std::string> query_words(TextFold& fold, const std::string& query) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < query.size()) {
    const std::size_t end = std::min(query.find(' ', i), query.size());
    if (end > i) words.push_back(fold(std::string_view(query).substr(i, end - i)));
    i = end + 1;
  }
  std::sort(words.begin(), words.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
  return words;
}

// Counts the entries that contain every word, anywhere and in any order, and leaves an entry at
// its first missing word. With no words, all entries count.
std::size_t scan(const std::vector<Entry>& entries, const std::vector<std::string>& words) {
  std::size_t found = 0;
  for (const Entry& e : entries) {
    bool all = true;
    for (const std::string& w : words) {
      if (!memmem(e.folded.data(), e.folded.size(), w.data(), w.size())) { all = false; break; }
    }
    found += all;
  }
  return found;
}

// Same result as scan, by another algorithm. The searchers keep iterators into `words`, which must
// stay unchanged while they are used. Their skip tables are built on each call, so that cost is
// part of the measured time.
std::size_t scan_bmh(const std::vector<Entry>& entries, const std::vector<std::string>& words) {
  std::vector<std::boyer_moore_horspool_searcher<std::string::const_iterator>> searchers;
  for (const auto& w : words) searchers.emplace_back(w.begin(), w.end());
  std::size_t found = 0;
  for (const Entry& e : entries) {
    bool all = true;
    for (const auto& s : searchers) {
      if (std::search(e.folded.begin(), e.folded.end(), s) == e.folded.end()) { all = false; break; }
    }
    found += all;
  }
  return found;
}

// Makes an FTS5 string literal, so operators and punctuation in a word are taken as text. A quote
// inside is doubled: a"b becomes "a""b".
std::string fts_phrase(const std::string& word) {
  std::string quoted = "\"";
  for (char c : word) { if (c == '"') quoted += '"'; quoted += c; }
  return quoted + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) { std::fprintf(stderr, "usage: search_prototype <work folder> [--fts]\n"); return 2; }
  const bool with_fts = argc > 2 && std::string(argv[2]) == "--fts";
  const fs::path dir = argv[1];
  fs::create_directories(dir);
  const fs::path database = dir / "kelvo.db";
  TextSource source;
  if (!fs::exists(database)) {
    const auto start = Clock::now();
    generate(database, source);
    std::printf("generated %s in %.0f ms\n", database.c_str(), ms_since(start));
  }
  std::printf("database file: %.1f MiB\n", double(fs::file_size(database)) / 1048576);

  // Covers frequent words, the same word with and without diacritics, words from far down the
  // frequency list, capitals, and single letters, which the trigram index cannot look up.
  const std::vector<std::string> queries = {
      "projekt zadanie", "ŻÓŁW termin", "zolw notatka", source.words()[200] + " " + source.words()[3000],
      source.words()[20000] + " " + source.words()[25000], "Klient FAKTURA", "a e"};

  TextFold fold;
  Db db(database);
  db.exec("PRAGMA query_only=1");
  // (1) folded in-memory copy
  {
    // The difference taken after the build is the growth of the whole process, so it also includes
    // SQLite's own buffers and the fold's cache.
    const long rss_before = rss_kib();
    auto start = Clock::now();
    const double build_cpu = cpu_ms();
    std::vector<Entry> entries;
    {
      Stmt rows(db.handle, kRows);
      while (sqlite3_step(rows.handle) == SQLITE_ROW) {
        Entry e{sqlite3_column_int64(rows.handle, 0), signature_of(rows.handle), {}};
        // Title and body are NOT NULL in the schema, so neither pointer is null here. The line
        // feed between them keeps a word from matching across the end of the title.
        fold.append(reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 8)), e.folded);
        e.folded.push_back('\n');
        fold.append(reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 9)), e.folded);
        // Drops the spare capacity left by appending, which would otherwise inflate the memory
        // figure.
        e.folded.shrink_to_fit();
        entries.push_back(std::move(e));
      }
    }
    std::printf("\n[in-memory fold] build %zu notes: %.0f ms wall, %.0f ms cpu, memory +%.1f MiB\n",
                entries.size(), ms_since(start), cpu_ms() - build_cpu, double(rss_kib() - rss_before) / 1024);
    for (int run = 0; run < 2; ++run) {
      start = Clock::now();
      // Rows are paired with entries by position, so this query has to return them in the order in
      // which the entries were built.
      Stmt rows(db.handle, "SELECT rowid, id, parent_id, status, sort_order, created_at, updated_at, archived_at FROM notes");
      const double cpu = cpu_ms();
      std::size_t changed = 0, i = 0;
      while (sqlite3_step(rows.handle) == SQLITE_ROW) changed += entries[i++].signature != signature_of(rows.handle);
      std::printf("  staleness check (signature scan of every row): %.1f ms wall, %.1f ms cpu, %zu changed\n", ms_since(start), cpu_ms() - cpu, changed);
    }
    for (const std::string& q : queries) {
      const auto words = query_words(fold, q);
      double best = 1e9, best_cpu = 1e9, best_bmh = 1e9;
      std::size_t found = 0, found_bmh = 0;
      // The best of five runs is kept, which filters out disturbance by other processes. Both
      // searches run on the same entries, and the count in brackets should equal the first one.
      for (int run = 0; run < 5; ++run) {
        start = Clock::now();
        const double cpu = cpu_ms();
        found = scan(entries, words);
        best = std::min(best, ms_since(start));
        best_cpu = std::min(best_cpu, cpu_ms() - cpu);
        const double cpu2 = cpu_ms();
        found_bmh = scan_bmh(entries, words);
        best_bmh = std::min(best_bmh, cpu_ms() - cpu2);
      }
      std::printf("  query %-32s %6zu found, memmem %6.1f ms wall %6.1f ms cpu; Horspool %6.1f ms cpu (%zu)\n",
                  ('"' + q + '"').c_str(), found, best, best_cpu, best_bmh, found_bmh);
    }
  }
  // (2) FTS5 trigram over the folded text, in its own file (slow to build: only with --fts)
  if (with_fts) {
    const fs::path index_path = dir / "search-trigram.db";
    // Each run builds a new index; CREATE would fail on a table left from before. Removing a file
    // that does not exist is no error.
    fs::remove(index_path);
    Db index(index_path);
    // Contentless: only the index is stored, so queries can return rowids but not the text. Full
    // detail keeps token positions, which phrases need: "termin" is looked up as ter, erm, rmi,
    // min in a row.
    index.exec("CREATE VIRTUAL TABLE fts USING fts5(doc, tokenize='trigram', content='', detail='full')");
    auto start = Clock::now();
    index.exec("BEGIN");
    {
      Stmt rows(db.handle, "SELECT rowid, title, body FROM notes");
      Stmt insert(index.handle, "INSERT INTO fts(rowid, doc) VALUES (?, ?)");
      std::string doc;
      while (sqlite3_step(rows.handle) == SQLITE_ROW) {
        doc.clear();
        fold.append(reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 1)), doc);
        doc.push_back('\n');
        fold.append(reinterpret_cast<const char*>(sqlite3_column_text(rows.handle, 2)), doc);
        // The note's own rowid is reused, so a match leads straight back to its note.
        sqlite3_bind_int64(insert.handle, 1, sqlite3_column_int64(rows.handle, 0));
        // SQLite reads `doc` without copying it, so it must not change until the step is done; it
        // is cleared only in the next round.
        sqlite3_bind_text(insert.handle, 2, doc.data(), int(doc.size()), SQLITE_STATIC);
        check(sqlite3_step(insert.handle), index.handle, "fts insert");
        sqlite3_reset(insert.handle);
      }
    }
    index.exec("COMMIT");
    // Merges the index into one segment so that queries have less to read. The time counts towards
    // the build.
    index.exec("INSERT INTO fts(fts) VALUES ('optimize')");
    std::printf("\n[FTS5 trigram, contentless] build: %.0f ms, file %.1f MiB\n", ms_since(start),
                double(fs::file_size(index_path)) / 1048576);
    for (const std::string& q : queries) {
      const auto words = query_words(fold, q);
      std::string match;
      bool short_word = false;
      for (const auto& w : words) {
        short_word |= w.size() < 3;
        // "Klient FAKTURA" becomes "faktura" AND "klient", both words quoted.
        match += (match.empty() ? "" : " AND ") + fts_phrase(w);
      }
      if (short_word) { std::printf("  query %-32s (words under 3 letters: the index cannot answer)\n", ('"' + q + '"').c_str()); continue; }
      double best = 1e9;
      std::size_t found = 0;
      for (int run = 0; run < 5; ++run) {
        start = Clock::now();
        // Prepared inside the timed part, so parsing and planning count towards each query.
        Stmt s(index.handle, "SELECT rowid FROM fts WHERE fts MATCH ?");
        sqlite3_bind_text(s.handle, 1, match.c_str(), -1, SQLITE_TRANSIENT);
        found = 0;
        while (sqlite3_step(s.handle) == SQLITE_ROW) ++found;
        best = std::min(best, ms_since(start));
      }
      std::printf("  query %-32s %6zu found, %6.1f ms\n", ('"' + q + '"').c_str(), found, best);
    }
  }
}
