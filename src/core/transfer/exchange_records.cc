/*
 * Turns the fields of one element of an exchange file into a note or a deletion record, or says
 * why it is refused. Both checks go in the same order: kinds and forms first, then the times
 * against `latest`. Times are compared as plain text, which works because every accepted time has
 * one fixed-width form, and the limit is printed in that form too.
 */
#include "core/transfer/exchange_records.h"

#include <cstdio>

namespace kelvo {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f'); }

// Two digits at `at` as a number.
int two_digits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Tests only the upper bound, and takes a month outside 1 to 12 as one of 31 days; the caller
// checks month and lowest day first. February has 29 days in 2000 and 2024, but 28 in 1900.
bool is_day_of_its_month(int year, int month, int day) {
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  const int days = month == 2                                                ? (leap ? 29 : 28)
                   : (month == 4 || month == 6 || month == 9 || month == 11) ? 30
                                                                             : 31;
  return day <= days;
}

using Kind = RecordField::Kind;

bool is_text(const RecordField& field) { return field.kind == Kind::text; }
bool is_null(const RecordField& field) { return field.kind == Kind::null; }

// Every kind but null is taken as text here, so it must follow the check of the kinds. It leaves
// the field's text moved from.
std::optional<std::string> take_nullable(RecordField& field) {
  if (is_null(field)) return std::nullopt;
  return std::move(field.text);
}

bool later_than(const std::optional<std::string>& time, std::string_view latest) {
  return time && *time > latest;
}

}  // namespace

std::string latest_accepted_time(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  // Cut to milliseconds so that the subseconds below fill three digits; a finer clock would print
  // more and break the comparison as text.
  const auto latest = time_point_cast<milliseconds>(now + hours(24));
  const auto day = floor<days>(latest);
  const year_month_day date(day);
  const hh_mm_ss time(latest - day);
  char text[32];
  // Zero padding keeps each part at its width: a `now` of 2024-02-28 at 09:05 gives
  // 2024-02-29T09:05:00.000Z.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()),
                int(time.subseconds().count()));
  return text;
}

bool is_note_id(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
    // Upper-case digits are refused, so an identifier has one spelling and can be matched byte by
    // byte.
    if (dash ? text[at] != '-' : !is_hex_digit(text[at])) return false;
  }
  return true;
}

bool is_record_time(std::string_view text) {
  // YYYY-MM-DDTHH:mm:ss.sssZ: where each digit and each separator stands.
  static constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:dd.dddZ";
  if (text.size() != kForm.size()) return false;
  for (std::size_t at = 0; at < kForm.size(); ++at) {
    if (kForm[at] == 'd' ? !is_digit(text[at]) : text[at] != kForm[at]) return false;
  }
  const int year = two_digits(text, 0) * 100 + two_digits(text, 2);
  const int month = two_digits(text, 5);
  const int day = two_digits(text, 8);
  // The month's range is tested before the day is looked up by month. A leap second, written as
  // 60, is refused.
  return month >= 1 && month <= 12 && day >= 1 && is_day_of_its_month(year, month, day) &&
         two_digits(text, 11) <= 23 && two_digits(text, 14) <= 59 && two_digits(text, 17) <= 59;
}

std::variant<ExchangeNote, Refusal> check_note(NoteFields fields, std::string_view latest) {
  if (!fields) return Refusal::bad_fields;
  auto& [id, parent_id, title, body, sort_order, status, created_at, updated_at, completed_at,
         archived_at] = *fields;
  const auto is_nullable_time = [](const RecordField& field) {
    return is_null(field) || (is_text(field) && is_record_time(field.text));
  };
  // A nullable member must be present as null or text: one that is absent fails like one of a
  // wrong kind. An empty title or body passes.
  const bool valid =
      is_text(id) && is_note_id(id.text) &&
      (is_null(parent_id) || (is_text(parent_id) && is_note_id(parent_id.text))) &&
      is_text(title) && is_text(body) && sort_order.kind == Kind::safe_integer && is_text(status) &&
      (status.text == "active" || status.text == "completed" || status.text == "archived") &&
      is_text(created_at) && is_record_time(created_at.text) && is_text(updated_at) &&
      is_record_time(updated_at.text) && is_nullable_time(completed_at) &&
      is_nullable_time(archived_at);
  if (!valid) return Refusal::bad_fields;
  // The values stand in the order of ExchangeNote's members. The fields' texts are moved away
  // here, so the time checks below read `note`.
  ExchangeNote note{std::move(id.text),          take_nullable(parent_id),
                    std::move(title.text),       std::move(body.text),
                    sort_order.integer,          std::move(status.text),
                    std::move(created_at.text),  std::move(updated_at.text),
                    take_nullable(completed_at), take_nullable(archived_at)};
  // The limit itself is still accepted; one millisecond more is refused.
  if (note.created_at > latest || note.updated_at > latest ||
      later_than(note.completed_at, latest) || later_than(note.archived_at, latest)) {
    return Refusal::from_future;
  }
  return note;
}

std::variant<ExchangeTombstone, Refusal> check_tombstone(TombstoneFields fields,
                                                         std::string_view latest) {
  if (!fields) return Refusal::bad_fields;
  auto& [note_id, deleted_at] = *fields;
  if (!is_text(note_id) || !is_note_id(note_id.text) || !is_text(deleted_at) ||
      !is_record_time(deleted_at.text)) {
    return Refusal::bad_fields;
  }
  if (deleted_at.text > latest) return Refusal::from_future;
  return ExchangeTombstone{std::move(note_id.text), std::move(deleted_at.text)};
}

}  // namespace kelvo
