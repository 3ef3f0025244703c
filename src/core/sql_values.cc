/*
 * Carries values between JSON and SQLite, into the parameters of a statement and out of the cells
 * of its current row. The two directions do not mirror each other: a JSON array is bound as its
 * JSON text, while a blob is read back as an array of byte numbers.
 */
#include "sql_values.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "sqlite_handle.h"
#include "utf8.h"

namespace kelvo {

namespace {

// SQLITE_TRANSIENT makes SQLite copy the text, so the JSON value may go away before the statement
// runs.
int bind_text(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                             SQLITE_UTF8);
}

int bind_one(sqlite3_stmt* statement, int index, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return sqlite3_bind_null(statement, index);
    case nlohmann::json::value_t::string:
      return bind_text(statement, index, value.get_ref<const std::string&>());
    // Integers are bound as REAL too, which is exact up to 2^53; a column of INTEGER affinity
    // stores 5.0 as 5.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return sqlite3_bind_double(statement, index, value.get<double>());
    // Booleans, arrays and objects become their JSON text: true is bound as "true".
    default:
      return bind_text(statement, index, value.dump());
  }
}

}  // namespace

// Answers the index of the first unused value, which can serve as `first` for a following
// statement: two placeholders from 0 answer 2. When the values run out, the remaining placeholders
// are left as they were.
Result<std::size_t> bind_values(sqlite3_stmt* statement, const nlohmann::json& values,
                                std::size_t first) {
  const int placeholders = sqlite3_bind_parameter_count(statement);
  std::size_t next = first;
  for (int index = 1; index <= placeholders && next < values.size(); ++index, ++next) {
    if (bind_one(statement, index, values[next]) != SQLITE_OK) {
      return Error{sqlite_error_text(sqlite3_db_handle(statement))};
    }
  }
  return next;
}

Json decode_cell(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: {
      const double number = sqlite3_column_double(statement, column);
      // JSON has no infinity or NaN, so these become null.
      return std::isfinite(number) ? Json(number) : Json(nullptr);
    }
    case SQLITE_TEXT: {
      const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      std::string_view text(bytes,
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
      return is_valid_utf8(text) ? Json(std::string(text)) : Json(nullptr);
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, column));
      const int size = sqlite3_column_bytes(statement, column);
      Json array = Json::array();
      // The blob x'01FF' gives [1, 255], and an empty one gives [].
      for (int i = 0; i < size; ++i) array.push_back(bytes[i]);
      return array;
    }
    default:
      return nullptr;
  }
}

}  // namespace kelvo
