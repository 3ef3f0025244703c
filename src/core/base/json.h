// Json: the value every answer to the page is built as. Stateless; any thread.
#pragma once

#include <nlohmann/json.hpp>

namespace kelvo {

// Answers keep the order of their object members (a selected row lists its columns in column
// order).
using Json = nlohmann::ordered_json;

}  // namespace kelvo
