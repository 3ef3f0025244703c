// How the page names a database ("sqlite:kelvo.db") and the file that name stands for, directly in
// the application data folder. The SQL bridge and the database copy both resolve it here, so they
// always mean the same file, and a page can never name a file anywhere else. Any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/base/result.h"

namespace kelvo {

// "sqlite:kelvo.db" -> "kelvo.db". Nothing for an identity that is not "sqlite:<name>" with a
// plain file name: not empty; no "/", "\" or ":" (so no folder, no absolute path, no drive and no
// "file:" URI, which SQLite would read as one); no control character (NUL among them); not ending
// in "." or " " (".", "..", and names Windows would shorten into another); and no Windows device
// name ("NUL", "con.db", "COM1", ...), which Windows opens as the device wherever it stands.
std::optional<std::string_view> database_file_name(std::string_view identity);

// Where the database `identity` lives: its file directly in `data_folder`, which is created when
// missing. The only place that works it out: the SQL bridge opens this file, the copy and the
// import copy it. Fails with "invalid connection url: <identity>" or the folder's error.
Result<std::filesystem::path> database_location(const std::filesystem::path& data_folder,
                                                std::string_view identity);

}  // namespace kelvo
