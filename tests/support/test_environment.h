// The system's side of TempHome (temp_home.h), in test_environment_posix.cc and
// test_environment_windows.cc: a new private temporary folder, the environment variables that
// point the user's folders into it, and setting or clearing a variable. Single-threaded test code.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace kelvo::testing {

std::filesystem::path make_temp_folder();

// Each variable that moves the user's folders, and its value for a home at `root`. The program's
// data folder then is <root>/data/com.kelvo.notes.
std::map<std::string, std::string> home_variables(const std::filesystem::path& root);

void set_environment(const std::string& name, const std::optional<std::string>& value);

}  // namespace kelvo::testing
