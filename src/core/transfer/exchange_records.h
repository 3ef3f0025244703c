// The records of an exchange file as the merge takes them, and the checks a record must pass
// first: its members of the kinds an export writes, and no time later than a day past this
// computer's clock. A file comes from anywhere, and what it holds is stored as it comes: a text in
// the integer column, or a time such as "jutro" or the year 9999, which as text is later than
// every real time and so would win every merge to come. Plain values and pure functions; any
// thread.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo {

// Why the merge refuses a record of a file, in the order the summary names them.
enum class Refusal { bad_fields, outside_tree, from_future };

struct ExchangeNote {
  std::string id;
  std::optional<std::string> parent_id;  // nothing for a project
  std::string title;
  std::string body;
  std::int64_t sort_order = 0;
  std::string status;
  std::string created_at;
  std::string updated_at;
  std::optional<std::string> completed_at;
  std::optional<std::string> archived_at;
};

struct ExchangeTombstone {
  std::string note_id;
  std::string deleted_at;
};

// One member of a record as the file gave it (the last of its name, as JSON.parse keeps it).
struct RecordField {
  enum class Kind { absent, null, text, safe_integer, other };
  Kind kind = Kind::absent;
  std::string text;
  std::int64_t integer = 0;
};

// The members of an element of `notes`, in the order of ExchangeNote; members beyond these are
// ignored, as by every reader of the file.
inline constexpr std::string_view kNoteFieldNames[] = {
    "id",     "parentId",  "title",     "body",        "sortOrder",
    "status", "createdAt", "updatedAt", "completedAt", "archivedAt"};
inline constexpr std::string_view kTombstoneFieldNames[] = {"noteId", "deletedAt"};

// The element's members, or nothing when the element is no object.
template <std::size_t N>
using RecordFields = std::optional<std::array<RecordField, N>>;
using NoteFields = RecordFields<std::size(kNoteFieldNames)>;
using TombstoneFields = RecordFields<std::size(kTombstoneFieldNames)>;

// The latest time a record may carry: a day past `now`, in the records' own form, to compare with
// their times as text.
std::string latest_accepted_time(std::chrono::system_clock::time_point now);

// Identifiers as the page writes them, of any UUID version: 8-4-4-4-12 lower-case hexadecimal
// digits.
bool is_note_id(std::string_view text);
// Times as the page writes them (YYYY-MM-DDTHH:mm:ss.sssZ), on a day the calendar has.
bool is_record_time(std::string_view text);

// The element as a note or a deletion record, or why it is refused; `latest` comes from
// latest_accepted_time. The fields are taken apart (their texts move into the record).
std::variant<ExchangeNote, Refusal> check_note(NoteFields fields, std::string_view latest);
std::variant<ExchangeTombstone, Refusal> check_tombstone(TombstoneFields fields,
                                                         std::string_view latest);

}  // namespace kelvo
