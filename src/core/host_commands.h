// The four host commands (read_text_file, write_text_file, export_database, import_database):
// their arguments decoded and the command run on the calling thread, to completion.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "request.h"
#include "result.h"

namespace kelvo {

// Nothing when no host command has that name.
std::optional<Result<Json>> run_host_command(std::string_view name, const nlohmann::json& args);

}  // namespace kelvo
