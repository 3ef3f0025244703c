// Search on real SQLite files: the folding table, the words of a query, the index keeping up with
// every way notes change, the listing order, and the marked parts of a result.
#include "core/search/note_search.h"

#include <gtest/gtest.h>

#include "core/database/database_connection.h"
#include "core/database/migrations.h"
#include "core/database/migrator.h"
#include "core/search/marked_text.h"
#include "core/search/search_words.h"
#include "core/search/text_fold.h"
#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

using testing::SqliteFile;
using testing::TempHome;

// The tests follow a search from the bottom up: TextFold reduces text to a comparable form,
// search_words splits a folded query into words, and NoteSearch answers the query from notes in a
// real file. The fixture opens a migrated database and builds the search on that same connection,
// with its index in a separate file. Tests then change notes, either on the watched connection or
// through a second one, and query again. No refresh is called in between, so every query has to
// notice the changes itself.
struct Folding {
  const char* name;
  const char* text;
  const char* folded;
};

class FoldingTable : public ::testing::TestWithParam<Folding> {};

TEST_P(FoldingTable, FoldsCaseDiacriticsAndVariantsAway) {
  const TextFold fold;
  EXPECT_EQ(fold.fold(GetParam().text), GetParam().folded);
}

// Letters such as Ł, Ø and Đ have no Unicode decomposition, so stripping accents alone would not
// fold them. The final sigma becomes an ordinary one, which makes "ΣΟΦΟΣ" and "σοφός" equal. An
// invalid byte turns into U+FFFD, the bytes EF BF BD, and the text after it is kept. The literals
// around it are split because a hex escape takes in every hex digit that follows, and "b" is one.
INSTANTIATE_TEST_SUITE_P(
    Texts, FoldingTable,
    ::testing::Values(Folding{"polish_capitals", "ŻÓŁW", "zolw"},
                      Folding{"polish_small", "żółw ąęćńśź", "zolw aecnsz"},
                      Folding{"letters_without_decomposition", "Łódź Øre Đak", "lodz ore dak"},
                      Folding{"sharp_s", "Straße", "strasse"},
                      Folding{"dotted_capital_i", "İstanbul", "istanbul"},
                      Folding{"ligature_and_fullwidth", "ﬁＡＢ", "fiab"},
                      Folding{"greek_final_sigma", "ΣΟΦΟΣ σοφός", "σοφοσ σοφοσ"},
                      Folding{"cyrillic", "Ёлка", "елка"}, Folding{"han_unchanged", "東京", "東京"},
                      Folding{"invalid_byte",
                              "a\xff"
                              "b",
                              "a\xef\xbf\xbd"
                              "b"}),
    testing::ByName());

struct Words {
  const char* name;
  const char* query;
  std::vector<std::string> words;
};

class WordsTable : public ::testing::TestWithParam<Words> {};

TEST_P(WordsTable, SplitsAtWhiteSpaceAndKeepsPunctuationInsideWords) {
  const TextFold fold;
  EXPECT_EQ(search_words(GetParam().query, fold), GetParam().words);
}

// A part made of punctuation alone is dropped, while "50%" stays whole because it has digits.
// Repeats are judged after folding, so "Kot KOT kot" is one word. The no-break space separates
// words like a blank. Longer words come first: "zolwik", "ab", "c".
INSTANTIATE_TEST_SUITE_P(
    Queries, WordsTable,
    ::testing::Values(Words{"spaces_only", " \t\u00a0 ", {}},
                      Words{"punctuation_only", "!? , ; \" % _ * \\", {}},
                      Words{"longest_first", "ab Żółwik c", {"zolwik", "ab", "c"}},
                      Words{"repeats_once", "Kot KOT kot", {"kot"}},
                      Words{"punctuation_kept", "\"Żółw\" 50% a_b", {"\"zolw\"", "50%", "a_b"}}),
    testing::ByName());

class NoteSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(home_.app_dir());
    auto opened = DatabaseConnection::open(home_.database());
    // A fatal failure here leaves SetUp before value() is taken, and GoogleTest then skips the
    // test body.
    ASSERT_TRUE(opened.ok()) << opened.error();
    connection_.emplace(std::move(opened).value());
    const auto migrations = kelvo_migrations();
    ASSERT_TRUE(apply_migrations(db(), migrations).ok());
    // Built last, when the connection is open and the notes table exists.
    search_.emplace(db(), index_file());
  }

  sqlite3* db() { return connection_->handle(); }
  std::filesystem::path index_file() const { return home_.root() / "cache" / "kelvo.index"; }

  // Runs SQL on the connection the search watches, as the page's statements do.
  void page_sql(const std::string& sql) {
    // ASSERT returns only from this helper: the test is marked as failed but goes on with its next
    // line.
    ASSERT_EQ(sqlite3_exec(db(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db());
  }

  // The arguments are pasted into the SQL text as they are, so they must not contain a single
  // quote. An empty parent or archived_at becomes NULL. All notes get the same creation and update
  // times, so those cannot decide the order of results.
  void add(const std::string& id, const std::string& parent, const std::string& title,
           const std::string& body, int order = 1, const std::string& status = "active",
           const std::string& archived_at = "") {
    page_sql(
        "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, "
        "updated_at, archived_at) VALUES ('" +
        id + "', " + (parent.empty() ? "NULL" : "'" + parent + "'") + ", '" + title + "', '" +
        body + "', " + std::to_string(order) + ", '" + status +
        "', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z', " +
        (archived_at.empty() ? "NULL" : "'" + archived_at + "'") + ")");
  }

  Json query(const std::string& text, std::size_t offset = 0, std::size_t limit = 100) {
    auto answer = search_->query(text, offset, limit);
    EXPECT_TRUE(answer.ok()) << answer.error();
    return answer ? answer.value() : Json();
  }

  // Keeps the order of the answer, so comparing the list checks the ranking as well as the
  // matches. It sees at most the first 100 results.
  std::vector<std::string> found_ids(const std::string& text) {
    std::vector<std::string> ids;
    const Json answer = query(text);
    for (const auto& item : answer["items"]) ids.push_back(item["id"]);
    return ids;
  }

  // Declared first and so destroyed last, after the search and the connection have let go of their
  // files.
  TempHome home_;
  std::optional<DatabaseConnection> connection_;
  std::optional<NoteSearch> search_;  // after connection_: gone before it
};

TEST_F(NoteSearchTest, EditOnTheWatchedConnectionIsSeenByTheNextQuery) {
  add("p", "", "Zakupy", "mleko");
  // This query comes before the edit, so the next one cannot pass just by reading the notes for
  // the first time.
  EXPECT_EQ(found_ids("chleb"), std::vector<std::string>{});
  page_sql("UPDATE notes SET body = 'mleko, chleb' WHERE id = 'p'");
  EXPECT_EQ(found_ids("chleb"), std::vector<std::string>{"p"});
  page_sql("DELETE FROM notes WHERE id = 'p'");
  EXPECT_EQ(found_ids("chleb"), std::vector<std::string>{});
}

TEST_F(NoteSearchTest, CommitOfAnotherConnectionIsSeenEvenWithAnOlderChangeTime) {
  add("p", "", "Zakupy", "mleko");
  EXPECT_EQ(found_ids("mleko"), std::vector<std::string>{"p"});
  SqliteFile other(home_.database());
  // The new row is dated 2001, older than the 2026 of "p", so looking for a later updated_at would
  // miss it. The update that follows leaves updated_at alone altogether. SQLite's update hook does
  // not report the writes of another connection either.
  other.exec(
      "INSERT INTO notes (id, parent_id, title, body, sort_order, status, created_at, updated_at) "
      "VALUES ('m', NULL, 'Z wymiany', 'mleko owsiane', 2, 'active', '2001-01-01T00:00:00.000Z', "
      "'2001-01-01T00:00:00.000Z')");
  other.exec("UPDATE notes SET body = 'woda' WHERE id = 'p'");
  EXPECT_EQ(found_ids("mleko"), std::vector<std::string>{"m"});
}

TEST_F(NoteSearchTest, DeletingEveryNoteAtOnceEmptiesTheResults) {
  add("p", "", "Kot", "");
  add("d", "p", "Kot", "");
  EXPECT_EQ(query("kot")["total"], 2);
  // SQLite can carry out a DELETE without WHERE by clearing the whole table, in which case its
  // update hook is not called for the rows.
  page_sql("DELETE FROM notes");
  EXPECT_EQ(query("kot")["total"], 0);
}

TEST_F(NoteSearchTest, DeletingAProjectRowAloneDropsTheDetailsItTakesWithIt) {
  add("p", "", "Dom", "");
  add("d", "p", "Dach", "dachówka");
  EXPECT_EQ(found_ids("dachowka"), std::vector<std::string>{"d"});
  // The statement names only "p". The detail goes through the foreign key, and the search has to
  // drop it too.
  page_sql("DELETE FROM notes WHERE id = 'p'");
  EXPECT_EQ(found_ids("dachowka"), std::vector<std::string>{});
}

TEST_F(NoteSearchTest, RolledBackEditLeavesTheCommittedText) {
  add("p", "", "Plan", "stary");
  EXPECT_EQ(found_ids("stary"), std::vector<std::string>{"p"});
  page_sql("BEGIN IMMEDIATE TRANSACTION");
  // The edit is made on the watched connection and then undone, so having seen a change there is
  // not enough: the text must be the one that was committed.
  page_sql("UPDATE notes SET body = 'nowy' WHERE id = 'p'");
  page_sql("ROLLBACK");
  EXPECT_EQ(found_ids("stary"), std::vector<std::string>{"p"});
  EXPECT_EQ(found_ids("nowy"), std::vector<std::string>{});
}

TEST_F(NoteSearchTest, TransactionOpenInAnotherConnectionIsNotSeenHalfWay) {
  add("p", "", "Plan", "stary");
  EXPECT_EQ(found_ids("stary"), std::vector<std::string>{"p"});
  SqliteFile other(home_.database());
  // IMMEDIATE takes the write lock at once, so the next query has to answer from the last commit
  // while another connection holds that lock.
  other.exec("BEGIN IMMEDIATE TRANSACTION");
  other.exec("UPDATE notes SET body = 'nowy' WHERE id = 'p'");
  EXPECT_EQ(found_ids("stary"), std::vector<std::string>{"p"});
  other.exec("COMMIT");
  EXPECT_EQ(found_ids("nowy"), std::vector<std::string>{"p"});
}

TEST_F(NoteSearchTest, ListsAsTheProjectsViewThenArchivedMostRecentFirst) {
  // The notes are added out of order, so the order of insertion cannot pass for the right one.
  // "p1" does not match, yet its details stand at its place, before "p2". Among the archived notes
  // the later archived_at wins, although "a-new" has the higher sort_order.
  add("p2", "", "Drugi kot", "", 2);
  add("p1", "", "Pierwszy", "", 1);
  add("d12", "p1", "Kot b", "", 2);
  add("d11", "p1", "Kot a", "", 1);
  add("d21", "p2", "Kot c", "", 1);
  add("a-old", "", "Kot stary", "", 3, "archived", "2026-01-02T00:00:00.000Z");
  add("a-new", "", "Kot nowy", "", 4, "archived", "2026-01-03T00:00:00.000Z");
  EXPECT_EQ(found_ids("kot"),
            (std::vector<std::string>{"d11", "d12", "p2", "d21", "a-new", "a-old"}));
  // Only the project's row changes, but its details must move with it: 3 now comes after the 2 of
  // "p2".
  page_sql("UPDATE notes SET sort_order = 3 WHERE id = 'p1'");
  EXPECT_EQ(found_ids("kot"),
            (std::vector<std::string>{"p2", "d21", "d11", "d12", "a-new", "a-old"}));
}

TEST_F(NoteSearchTest, ResultCarriesKindProjectTitleAndMarkedParts) {
  add("p", "", "Ogród", "");
  add("d", "p", "Żółwie w ogrodzie", "Karmić ŻÓŁWIA rano.", 1, "archived",
      "2026-01-02T00:00:00.000Z");
  // Every word has to match: "p" contains only "ogrod", so the total is 1. Words are compared
  // folded, but the marks are laid on the original text, so "zolw" marks "Żółw" inside "Żółwie"
  // with its accents and case kept.
  const Json answer = query("zolw OGRÓD");
  ASSERT_EQ(answer["total"], 1);
  const Json& item = answer["items"][0];
  EXPECT_EQ(item["id"], "d");
  EXPECT_EQ(item["kind"], "detail");
  EXPECT_EQ(item["archived"], true);
  EXPECT_EQ(item["projectTitle"], "Ogród");
  EXPECT_EQ(item["title"], Json::parse(R"([{"text":"Żółw","marked":true},
    {"text":"ie w ","marked":false},{"text":"ogrod","marked":true},
    {"text":"zie","marked":false}])"));
  EXPECT_EQ(item["excerpt"], Json::parse(R"([{"text":"Karmić ","marked":false},
    {"text":"ŻÓŁW","marked":true},{"text":"IA rano.","marked":false}])"));
}

TEST_F(NoteSearchTest, ExcerptOfAMegabyteBodyCutsAroundTheFirstMatchAtCodePoints) {
  // "źdźbło " is 10 bytes, as three of its letters take two each, so the loop stops at exactly
  // 1,000,000 bytes and the match lies right behind them.
  std::string body;
  while (body.size() < 1'000'000) body += "źdźbło ";
  body += "igła ";
  body += std::string(1000, 'x');
  add("p", "", "Stóg", body);
  const Json answer = query("IGLA");
  ASSERT_EQ(answer["total"], 1);
  const Json& excerpt = answer["items"][0]["excerpt"];
  // The parts are an ellipsis, the text before the match, the match, the text after it, and
  // another ellipsis.
  ASSERT_EQ(excerpt.size(), 5u);
  EXPECT_EQ(excerpt[0]["text"], "…");
  EXPECT_EQ(excerpt[2], Json::parse(R"({"text":"igła","marked":true})"));
  EXPECT_EQ(excerpt[4]["text"], "…");
  EXPECT_TRUE(excerpt[1]["text"].get<std::string>().starts_with("źdźbło"));
  // The 5 is the size of "igła" in bytes, since "ł" takes two. The ellipses are not counted
  // against the limit.
  EXPECT_LE(excerpt[1]["text"].get<std::string>().size() +
                excerpt[3]["text"].get<std::string>().size() + 5,
            kExcerptBytes);
}

TEST_F(NoteSearchTest, PagesThroughTheMatchesOfOneQuery) {
  for (int i = 1; i <= 5; ++i) add("p" + std::to_string(i), "", "Kot " + std::to_string(i), "", i);
  // Skipping three of five leaves "p4" and "p5", while the total still counts all matches. An
  // offset past the end, like the 9 below, gives an empty list and not an error.
  const Json page = query("kot", 3, 10);
  EXPECT_EQ(page["total"], 5);
  ASSERT_EQ(page["items"].size(), 2u);
  EXPECT_EQ(page["items"][0]["id"], "p4");
  EXPECT_EQ(query("kot", 9, 10)["items"].size(), 0u);
}

TEST_F(NoteSearchTest, QueryOfPunctuationOnlyFindsNothing) {
  // The note holds the very characters of the query, so the 0 shows that a query without words
  // matches nothing, rather than everything or the punctuation itself.
  add("p", "", "!?", "% _ * \"");
  EXPECT_EQ(query("  !? % ")["total"], 0);
}

}  // namespace
}  // namespace kelvo
