// The file of the running program (kelvo.exe, wherever it was installed), from which the program
// finds what lies beside it and reads its own resources. Any thread.
#pragma once

#include <filesystem>

#include "core/base/result.h"

namespace kelvo::win32 {

Result<std::filesystem::path> program_file();

}  // namespace kelvo::win32
