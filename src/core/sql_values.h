// The value encoding of the SQL bridge: JSON values bound to "?" placeholders, and result cells
// read back as JSON. Works on one statement; the caller owns its connection's thread rules.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <nlohmann/json.hpp>

#include "request.h"
#include "result.h"

namespace kelvo {

// Binds values[first], values[first + 1], ... to the statement's placeholders in order and returns
// the index of the first value left over. Placeholders beyond the values stay NULL. Numbers are
// bound as REAL; true, false, arrays and objects as the text of their JSON form.
Result<std::size_t> bind_values(sqlite3_stmt* statement, const nlohmann::json& values,
                                std::size_t first);

// The cell of the current row: NULL -> null, INTEGER -> integer, REAL -> number (infinite -> null),
// TEXT -> text (invalid UTF-8 -> null), BLOB -> array of byte values.
Json decode_cell(sqlite3_stmt* statement, int column);

}  // namespace kelvo
