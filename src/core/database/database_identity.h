// How the page names a database ("sqlite:kelvo.db") and the file that name stands for, relative to
// the application data folder. The SQL bridge and the database copy both resolve it here, so they
// always mean the same file. Stateless; any thread.
#pragma once

#include <optional>
#include <string_view>

namespace kelvo {

// "sqlite:kelvo.db" -> "kelvo.db". Nothing for an identity that is not "sqlite:<file>".
std::optional<std::string_view> database_file_name(std::string_view identity);

}  // namespace kelvo
