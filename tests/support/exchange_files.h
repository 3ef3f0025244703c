// Exchange files made for tests: notes and deletion records as the page exports them, and the
// document around them. Plain functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/json.h"
#include "core/transfer/exchange_merge.h"

namespace kelvo::testing {

// The identifier of test note `n`, in the canonical form.
std::string note_id(int n);
// A time of the records' form, `minute` minutes after 2026-03-01T10:00.
std::string minute_time(int minute);

struct NoteRecord {
  std::string id;
  std::optional<std::string> parent_id = std::nullopt;
  std::string updated_at = minute_time(0);
  std::int64_t sort_order = 1;
  std::string title = "Tytuł";
  std::string body = "";
  std::string status = "active";

  Json json() const;
};

Json tombstone_json(const std::string& note_id, const std::string& deleted_at);

// The document an export writes, with these arrays.
std::string exchange_text(const Json& notes, const Json& tombstones);

// A merge's summary as a line, in the order of the page's summary.
std::string summary_line(const MergeSummary& summary);

}  // namespace kelvo::testing
