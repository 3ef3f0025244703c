/*
 * Builds the JSON of an exchange document from the inside out: identifiers and times first, then
 * note and deletion records, then the document around them. Values a test does not choose are
 * fixed, so equal arguments give equal text and a merge's outcome depends only on what the test
 * varied.
 */
#include "support/exchange_files.h"

#include <cstdio>

namespace kelvo::testing {

// Pads to the 12 digits of the last group: 7 gives "00000000-0000-4000-8000-000000000007". Keep n
// at zero or above, since a minus sign would take a digit's place.
std::string note_id(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return text;
}

// Minute 0 is midnight on 1 March; 1505 gives day 1 + 1, hour 25 % 24 and minute 5, so
// "2026-03-02T01:05:00.000Z". The month never rolls over, so stay between 0 and 44639, the last
// minute of day 31. The fixed width makes text order the same as time order.
std::string minute_time(int minute) {
  char text[48];
  std::snprintf(text, sizeof text, "2026-03-%02dT%02d:%02d:00.000Z", 1 + minute / (24 * 60),
                minute / 60 % 24, minute % 60);
  return text;
}

Json NoteRecord::json() const {
  Json note = Json::object();
  note["id"] = id;
  // A note at the top level keeps the key, with an explicit null.
  note["parentId"] = parent_id ? Json(*parent_id) : Json(nullptr);
  note["title"] = title;
  note["body"] = body;
  note["sortOrder"] = sort_order;
  note["status"] = status;
  note["createdAt"] = minute_time(0);
  note["updatedAt"] = updated_at;
  // Null whatever the status is, so a record with another status carries no matching time unless
  // the test adds one.
  note["completedAt"] = nullptr;
  note["archivedAt"] = nullptr;
  return note;
}

Json tombstone_json(const std::string& note_id, const std::string& deleted_at) {
  Json tombstone = Json::object();
  tombstone["noteId"] = note_id;
  tombstone["deletedAt"] = deleted_at;
  return tombstone;
}

// The arrays go in unchecked, which lets a test wrap malformed records too.
std::string exchange_text(const Json& notes, const Json& tombstones) {
  Json file = Json::object();
  file["app"] = "Kelvo";
  file["schemaVersion"] = 1;
  file["appVersion"] = "0.1.0";
  file["exportedAt"] = minute_time(0);
  file["notes"] = notes;
  file["tombstones"] = tombstones;
  return file.dump(2);
}

// The bracket splits the refusals by reason: bad fields, outside the tree, from the future, as in
// "3 refused (1/2/0)". The numbers are printed as counted, not checked against each other.
std::string summary_line(const MergeSummary& s) {
  return std::to_string(s.added) + " added, " + std::to_string(s.updated) + " updated, " +
         std::to_string(s.deleted) + " deleted, " + std::to_string(s.skipped) + " skipped, " +
         std::to_string(s.refused) + " refused (" + std::to_string(s.bad_fields) + "/" +
         std::to_string(s.outside_tree) + "/" + std::to_string(s.from_future) + ")";
}

}  // namespace kelvo::testing
