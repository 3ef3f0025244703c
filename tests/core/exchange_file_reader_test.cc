// The exchange-file reader: what it hands on of each element (checked), and its verdict on the
// document as a whole, for files of any member order, cut short anywhere, with a byte-order mark,
// with numbers of every spelling, nested deeper than any stack, or holding texts of many
// megabytes.
#include "core/transfer/exchange_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/exchange_files.h"
#include "support/param_name.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

using testing::exchange_text;
using testing::note_id;
using testing::NoteRecord;
using testing::TempHome;
using testing::tombstone_json;

// The latest time these tests let a record carry, itself included: 10:00:00.000 passes and
// 10:00:00.001 is refused as fromFuture.
constexpr char kLatest[] = "2026-03-02T10:00:00.000Z";

// No default label, so compilers that check enum switches can warn when a new refusal has no name
// here. The return after the switch covers a value outside the named ones.
std::string refusal_name(Refusal refusal) {
  switch (refusal) {
    case Refusal::bad_fields:
      return "badFields";
    case Refusal::outside_tree:
      return "outsideTree";
    case Refusal::from_future:
      return "fromFuture";
  }
  return "?";
}

// Writes down every record as a line: "note <id> <sortOrder>", "tombstone <id> <time>", or the
// kind and the refusal.
class RecordLog : public ExchangeRecordSink {
 public:
  // Writes the line first and only then decides whether to fail, so the note at which the sink
  // stops is still in the log.
  Result<void> note(std::variant<ExchangeNote, Refusal> note) override {
    if (const auto* refusal = std::get_if<Refusal>(&note)) {
      lines.push_back("note " + refusal_name(*refusal));
    } else {
      // Cannot throw: the variant has two alternatives, and the branch above has ruled out the
      // refusal.
      const auto& taken = std::get<ExchangeNote>(note);
      lines.push_back("note " + taken.id + " " + std::to_string(taken.sort_order));
      // Only accepted notes add a body, so an index into bodies is not an index into lines once a
      // note has been refused.
      bodies.push_back(taken.body);
    }
    // The limit is compared with the number of lines, so tombstones and refused notes logged
    // earlier count towards it as well. Only a note can trigger the stop, and only when the count
    // matches exactly.
    return stop_at_note && lines.size() == *stop_at_note ? Result<void>(Error{"dość"})
                                                         : Result<void>();
  }
  Result<void> tombstone(std::variant<ExchangeTombstone, Refusal> tombstone) override {
    if (const auto* refusal = std::get_if<Refusal>(&tombstone)) {
      lines.push_back("tombstone " + refusal_name(*refusal));
    } else {
      const auto& taken = std::get<ExchangeTombstone>(tombstone);
      lines.push_back("tombstone " + taken.note_id + " " + taken.deleted_at);
    }
    return {};
  }

  std::vector<std::string> lines;
  std::vector<std::string> bodies;
  // Left empty, the sink accepts everything.
  std::optional<std::size_t> stop_at_note;
};

class ExchangeFileReader : public ::testing::Test {
 protected:
  // Puts the text into a real file and reads it from there with a fresh log, so a test may call
  // this many times and see only the lines of its last read. The reset also clears stop_at_note,
  // so a test that sets a limit has to call read_exchange_file itself.
  Result<void> read(const std::string& text) {
    const auto file = home_.root() / "plik.kelvo";
    testing::write_file(file, text);
    log_ = RecordLog();
    return read_exchange_file(file, kLatest, log_);
  }

  TempHome home_;
  RecordLog log_;
};

// dump() without an indent gives compact JSON, one line with no space after a colon.
const std::string kNote = NoteRecord{note_id(1)}.json().dump();
const std::string kTombstone = tombstone_json(note_id(2), "2026-03-01T11:00:00.000Z").dump();

struct FrameCase {
  const char* name;
  std::string text;
  std::string error;  // empty: the file is accepted
  // Filled in for refused files too: records are handed on while the file is being read, before
  // the verdict on the whole is known.
  std::vector<std::string> lines;
};

class ExchangeFileFrame : public ExchangeFileReader,
                          public ::testing::WithParamInterface<FrameCase> {};

// Checks the verdict and the log separately, since an error does not mean that the sink received
// nothing. TombstonesMissing, for one, ends as damaged after its note was already handed on.
TEST_P(ExchangeFileFrame, HandsOnTheRecordsAndGivesTheVerdict) {
  const FrameCase& c = GetParam();
  // The this-> is needed: the local variable has the same name and is already in scope within its
  // own initialiser.
  const auto read = this->read(c.text);
  EXPECT_EQ(read.ok() ? "" : read.error(), c.error);
  EXPECT_EQ(log_.lines, c.lines);
}

// The final 1 is the sort order that NoteRecord gives when a test does not set one.
const std::string kNoteLine = "note " + note_id(1) + " 1";
const std::string kTombstoneLine = "tombstone " + note_id(2) + " 2026-03-01T11:00:00.000Z";
// Ends with a comma and a space, so whatever is appended has to begin with another member. The
// opening brace is left to the caller.
const std::string kHead = R"("app": "Kelvo", "schemaVersion": 1, )";

// The lines follow the order of the file, so AnyMemberOrder logs its tombstone before its note.
// Repetition is judged by member: a second "app" replaces the first, while a second "notes" or
// "tombstones" makes the file damaged, even where the first was null. NotesTwice therefore logs a
// single note, as nothing of the second array is handed on. An element that is no object costs
// only itself: five odd values in "notes" give five refusals, [[]] counting as one, and the file
// is still accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeFileFrame,
    ::testing::Values(
        FrameCase{"ExportOrder",
                  exchange_text(Json::array({Json::parse(kNote)}),
                                Json::array({Json::parse(kTombstone)})),
                  "",
                  {kNoteLine, kTombstoneLine}},
        FrameCase{"AnyMemberOrder",
                  R"({"tombstones": [)" + kTombstone + R"(], "extra": {"a": [1, {"b": 2}]},)" +
                      R"( "notes": [)" + kNote + R"(], "schemaVersion": 1, "app": "Kelvo"})",
                  "",
                  {kTombstoneLine, kNoteLine}},
        FrameCase{"EmptyArrays", "{" + kHead + R"("notes": [], "tombstones": []})", "", {}},
        FrameCase{"SchemaVersionAsFloat",
                  R"({"app": "Kelvo", "schemaVersion": 1.0, "notes": [], "tombstones": []})",
                  "",
                  {}},
        FrameCase{"LastAppCounts",
                  R"({"app": "Inny", "app": "Kelvo", "schemaVersion": 1, "notes": [],)"
                  R"( "tombstones": []})",
                  "",
                  {}},
        FrameCase{"SchemaVersionAsText",
                  R"({"app": "Kelvo", "schemaVersion": "1", "notes": [], "tombstones": []})",
                  std::string(kUnsupportedExchangeFile),
                  {}},
        FrameCase{"AppInOtherCase",
                  R"({"app": "kelvo", "schemaVersion": 1, "notes": [], "tombstones": []})",
                  std::string(kUnsupportedExchangeFile),
                  {}},
        FrameCase{
            "AppAsObject",
            R"({"app": {"name": "Kelvo"}, "schemaVersion": 1, "notes": [], "tombstones": []})",
            std::string(kUnsupportedExchangeFile),
            {}},
        FrameCase{
            "RootIsArray", R"([{"app": "Kelvo"}])", std::string(kUnsupportedExchangeFile), {}},
        FrameCase{"RootIsText", R"("Kelvo")", std::string(kUnsupportedExchangeFile), {}},
        // Unsupported comes before damaged, as a whole-text parse finds them.
        FrameCase{"UnsupportedWithoutArrays",
                  R"({"app": "Kelvo"})",
                  std::string(kUnsupportedExchangeFile),
                  {}},
        FrameCase{"TombstonesMissing",
                  "{" + kHead + R"("notes": [)" + kNote + "]}",
                  std::string(kDamagedExchangeFile),
                  {kNoteLine}},
        FrameCase{"NotesNotAnArray",
                  "{" + kHead + R"("notes": {}, "tombstones": []})",
                  std::string(kDamagedExchangeFile),
                  {}},
        FrameCase{"NotesTwice",
                  "{" + kHead + R"("notes": [)" + kNote + R"(], "notes": [)" + kNote +
                      R"(], "tombstones": []})",
                  std::string(kDamagedExchangeFile),
                  {kNoteLine}},
        FrameCase{"TombstonesTwiceTheFirstNoArray",
                  "{" + kHead + R"("tombstones": null, "notes": [], "tombstones": []})",
                  std::string(kDamagedExchangeFile),
                  {}},
        FrameCase{"ElementsThatAreNoObjects",
                  "{" + kHead + R"("notes": [1, null, "x", [[]], true], "tombstones": [[], 2]})",
                  "",
                  {"note badFields", "note badFields", "note badFields", "note badFields",
                   "note badFields", "tombstone badFields", "tombstone badFields"}}),
    testing::ByName());

// Tries every proper prefix, from the empty file to the text without its last byte. The letters in
// the body take two bytes each, so some cuts also fall inside a character. The whole text has to
// end with its closing brace, because after a final line break the longest prefix would still be
// complete JSON.
TEST_F(ExchangeFileReader, FailsOnEveryCutOfTheFile) {
  NoteRecord note{note_id(1)};
  note.body = "zażółć gęślą jaźń";
  const std::string whole = exchange_text(Json::array({note.json(), note.json()}),
                                          Json::array({Json::parse(kTombstone)}));
  // The uncut text must be accepted first; otherwise the failures below would say nothing about
  // the cuts.
  ASSERT_TRUE(read(whole));
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(read(whole.substr(0, size))) << "cut after " << size << " bytes";
  }
}

TEST_F(ExchangeFileReader, RefusesTheTextThatIsNoJson) {
  const std::string empty_arrays = "{" + kHead + R"("notes": [], "tombstones": []})";
  // In order: a byte-order mark, a second document after the first, a comma after the last member,
  // half of a surrogate pair, and a byte that opens a two-byte letter but is followed by a quote.
  // The last is no valid UTF-8 and is reported as a failed read, not as a parse error. Only the
  // start of each message is compared, so the position and detail after it may vary.
  const struct {
    std::string text;
    std::string error_start;
  } cases[] = {
      {"\xEF\xBB\xBF" + empty_arrays, "[json.exception.parse_error"},
      {empty_arrays + " {}", "[json.exception.parse_error"},
      {"{" + kHead + R"("notes": [], "tombstones": [],})", "[json.exception.parse_error"},
      {"{" + kHead + R"("notes": [{"id": "\ud800"}], "tombstones": []})",
       "[json.exception.parse_error"},
      {"{" + kHead + "\"notes\": [\"\xC3\"], \"tombstones\": []}",
       "Nie udało się odczytać pliku: stream did not contain valid UTF-8"},
  };
  for (const auto& c : cases) {
    const auto read = this->read(c.text);
    ASSERT_FALSE(read) << c.text;
    EXPECT_TRUE(read.error().starts_with(c.error_start)) << read.error();
  }
  // A file that does not exist shares its opening words with the invalid UTF-8 case above.
  const auto missing = read_exchange_file(home_.root() / "brak.kelvo", kLatest, log_);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("Nie udało się odczytać pliku: ")) << missing.error();
}

struct FieldCase {
  const char* name;
  const char* member;  // of the note, given this JSON value
  // Raw JSON text, pasted in unquoted and unchecked, so a string brings its own quotes. It may
  // also run on into further members, which is how the cases with repeated members are made.
  std::string value;
  std::string line;  // what the reader hands on
};

class ExchangeNoteFields : public ExchangeFileReader,
                           public ::testing::WithParamInterface<FieldCase> {};

// Edits the text of a valid note instead of its Json object, because an object could not hold a
// repeated member or keep the spelling of a number such as 1e2.
TEST_P(ExchangeNoteFields, ChecksEachMember) {
  const FieldCase& c = GetParam();
  Json note = NoteRecord{note_id(1)}.json();
  std::string element = note.dump();
  // Matches only compact JSON, where the colon directly follows the quoted name.
  const std::string member = std::string("\"") + c.member + "\":";
  const auto at = element.find(member);
  if (at == std::string::npos) {
    // The last character of the element is its closing brace, so the new member goes in just
    // before it. For "extra" with 0, "sortOrder": "x", "sortOrder": 5 the note then holds
    // sortOrder three times, and the 5 counts.
    element.insert(element.size() - 1, "," + member + c.value);  // a member beyond the ten
  } else {
    // Takes the first comma or brace after the colon as the end of the old value, which holds only
    // while that value contains neither. For "sortOrder":1, the name, quotes and colon take 12
    // characters, so exactly the 1 is replaced, for example by 3.0.
    const auto end = element.find_first_of(",}", element.find(':', at) + 1);
    element.replace(at + member.size(), end - at - member.size(), c.value);
  }
  // The read has to succeed even where the note is refused: a bad member costs the file one
  // record, not its acceptance.
  ASSERT_TRUE(read("{" + kHead + R"("notes": [)" + element + R"(], "tombstones": []})"));
  EXPECT_EQ(log_.lines, std::vector<std::string>{c.line});
}

// Lacks the sort order, which each case appends: 1 where it leaves that member alone, otherwise
// the number it expects to be read.
const std::string kTaken = "note " + note_id(1) + " ";

// A sort order counts by its value and not its spelling, so 3.0 gives 3 and 1e2 gives 100, but it
// has to be whole and within 9007199254740991 (2^53 - 1) on either side of zero. Times must be
// real calendar dates in the one form with milliseconds and Z, so 29 February passes in 2024 and
// not in 2023. A well-formed time past the latest is fromFuture instead of badFields, for
// completedAt as well as updatedAt.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeNoteFields,
    ::testing::Values(
        FieldCase{"SortOrderWhole", "sortOrder", "3", kTaken + "3"},
        FieldCase{"SortOrderPointZero", "sortOrder", "3.0", kTaken + "3"},
        FieldCase{"SortOrderExponent", "sortOrder", "1e2", kTaken + "100"},
        FieldCase{"SortOrderNegative", "sortOrder", "-7", kTaken + "-7"},
        FieldCase{"SortOrderLargestSafe", "sortOrder", "9007199254740991",
                  kTaken + "9007199254740991"},
        FieldCase{"SortOrderSmallestSafe", "sortOrder", "-9007199254740991",
                  kTaken + "-9007199254740991"},
        FieldCase{"SortOrderTwoToThe53", "sortOrder", "9007199254740992", "note badFields"},
        FieldCase{"SortOrderBeyondInt64", "sortOrder", "100000000000000000000", "note badFields"},
        FieldCase{"SortOrderFraction", "sortOrder", "3.5", "note badFields"},
        FieldCase{"SortOrderText", "sortOrder", "\"3\"", "note badFields"},
        FieldCase{"SortOrderTrue", "sortOrder", "true", "note badFields"},
        FieldCase{"ParentNull", "parentId", "null", kTaken + "1"},
        FieldCase{"ParentUpperCase", "parentId", "\"00000000-0000-4000-8000-00000000000A\"",
                  "note badFields"},
        FieldCase{"ParentEmpty", "parentId", "\"\"", "note badFields"},
        FieldCase{"IdShort", "id", "\"00000000-0000-4000-8000-00000000001\"", "note badFields"},
        FieldCase{"IdNotHex", "id", "\"00000000-0000-4000-8000-00000000000g\"", "note badFields"},
        FieldCase{"StatusCompleted", "status", "\"completed\"", kTaken + "1"},
        FieldCase{"StatusUnknown", "status", "\"deleted\"", "note badFields"},
        FieldCase{"TitleNull", "title", "null", "note badFields"},
        FieldCase{"BodyObject", "body", R"({"text": "a"})", "note badFields"},
        FieldCase{"LeapDay", "createdAt", "\"2024-02-29T10:00:00.000Z\"", kTaken + "1"},
        FieldCase{"NoLeapDay", "createdAt", "\"2023-02-29T10:00:00.000Z\"", "note badFields"},
        FieldCase{"ThirtyFirstOfApril", "createdAt", "\"2026-04-31T10:00:00.000Z\"",
                  "note badFields"},
        FieldCase{"Hour24", "createdAt", "\"2026-03-01T24:00:00.000Z\"", "note badFields"},
        FieldCase{"NoMilliseconds", "createdAt", "\"2026-03-01T10:00:00Z\"", "note badFields"},
        FieldCase{"TimeWithLineEnd", "createdAt", "\"2026-03-01T10:00:00.000Z\\n\"",
                  "note badFields"},
        FieldCase{"CompletedAtTime", "completedAt", "\"2026-03-01T10:00:00.000Z\"", kTaken + "1"},
        FieldCase{"ArchivedAtText", "archivedAt", "\"jutro\"", "note badFields"},
        FieldCase{"AtTheLatest", "updatedAt", "\"2026-03-02T10:00:00.000Z\"", kTaken + "1"},
        FieldCase{"PastTheLatest", "updatedAt", "\"2026-03-02T10:00:00.001Z\"", "note fromFuture"},
        FieldCase{"CompletedPastTheLatest", "completedAt", "\"9999-12-31T23:59:59.999Z\"",
                  "note fromFuture"},
        FieldCase{"MemberBeyondTheTen", "color", R"([1, {"x": null}])", kTaken + "1"},
        // A repeated member counts by its last value, as JSON.parse has it.
        FieldCase{"RepeatedLastValid", "extra", R"(0, "sortOrder": "x", "sortOrder": 5)",
                  kTaken + "5"},
        FieldCase{"RepeatedLastInvalid", "extra", R"(0, "status": "x")", "note badFields"}),
    testing::ByName());

// Members may come in either order and an unknown one is passed over, but a missing or null one
// refuses the record. The last time lies one millisecond past kLatest, so it is well formed and
// yet refused as fromFuture.
TEST_F(ExchangeFileReader, ChecksEachMemberOfADeletionRecord) {
  const std::string time = R"("2026-03-01T11:00:00.000Z")";
  const std::string id = "\"" + note_id(2) + "\"";
  const struct {
    std::string element;
    std::string line;
  } cases[] = {
      {R"({"noteId": )" + id + R"(, "deletedAt": )" + time + "}", kTombstoneLine},
      {R"({"deletedAt": )" + time + R"(, "noteId": )" + id + R"(, "x": [1]})", kTombstoneLine},
      {R"({"noteId": )" + id + "}", "tombstone badFields"},
      {R"({"noteId": null, "deletedAt": )" + time + "}", "tombstone badFields"},
      {R"({"noteId": )" + id + R"(, "deletedAt": "2026-03-02T10:00:00.001Z"})",
       "tombstone fromFuture"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(read("{" + kHead + R"("notes": [], "tombstones": [)" + c.element + "]}"));
    // Prints the element on failure, since all the cases share one test and the log line alone
    // would not tell them apart.
    EXPECT_EQ(log_.lines, std::vector<std::string>{c.line}) << c.element;
  }
}

// A reader that called itself once per level would risk running out of stack at 200000 levels. The
// nested array stands in three places: under an unknown member of the root, under an unknown
// member of a note, and as an element of "notes". The first two are skipped without harm to the
// note, while the third is no object and so gives one badFields.
TEST_F(ExchangeFileReader, SkipsNestingDeeperThanAnyStack) {
  constexpr std::size_t kDepth = 200000;
  const std::string deep = std::string(kDepth, '[') + std::string(kDepth, ']');
  Json note = NoteRecord{note_id(1)}.json();
  std::string element = note.dump();
  element.insert(element.size() - 1, R"(,"deep":)" + deep);
  ASSERT_TRUE(read(R"({"deep": )" + deep + ", " + kHead + R"("notes": [)" + element + ", " + deep +
                   R"(], "tombstones": []})"));
  EXPECT_EQ(log_.lines, (std::vector<std::string>{kNoteLine, "note badFields"}));
}

TEST_F(ExchangeFileReader, KeepsTextsThatSpanManyParts) {
  // Two-byte letters and four-byte signs across many part boundaries of the file.
  std::string body;
  while (body.size() < 3 * kExchangeReadBytes + 5) body += "ą😀x";
  NoteRecord note{note_id(1)};
  note.body = body;
  ASSERT_TRUE(read(exchange_text(Json::array({note.json()}), Json::array())));
  ASSERT_EQ(log_.bodies.size(), 1U);
  // A plain comparison inside EXPECT_TRUE, because EXPECT_EQ would print both of these very long
  // texts on a mismatch.
  EXPECT_TRUE(log_.bodies[0] == body);
}

TEST_F(ExchangeFileReader, StopsWithTheSinksFailure) {
  // Set directly on the log and followed by a direct call of the reader, since the fixture's
  // read() would replace the log and lose the limit.
  log_.stop_at_note = 1;
  const auto file = home_.root() / "plik.kelvo";
  // Two equal notes: the single line expected below shows that the second was not handed on after
  // the sink had failed at the first.
  testing::write_file(
      file, exchange_text(Json::array({Json::parse(kNote), Json::parse(kNote)}), Json::array()));
  const auto read = read_exchange_file(file, kLatest, log_);
  ASSERT_FALSE(read);
  // The sink's own text comes back unchanged, with nothing from the reader put before it.
  EXPECT_EQ(read.error(), "dość");
  EXPECT_EQ(log_.lines, std::vector<std::string>{kNoteLine});
}

}  // namespace
}  // namespace kelvo
