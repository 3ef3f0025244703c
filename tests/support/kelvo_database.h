// Kelvo databases made for tests by the real migrations, independent of the host under test.
#pragma once

#include <filesystem>
#include <string>

namespace kelvo::testing {

// The numbers 1 to `count` as a table with the column `value`.
std::string series(int count);

// A Kelvo database at `path` in WAL mode, made by the real migrations, with `notes` projects named
// `<prefix>-<n>`, each with a body of `body_bytes`, so that it spans many pages.
std::filesystem::path kelvo_database(const std::filesystem::path& path, const std::string& prefix,
                                     int notes, int body_bytes = 200);

}  // namespace kelvo::testing
