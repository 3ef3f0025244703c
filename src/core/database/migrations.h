// Migration: one forward step of the database schema, and the list Kelvo registers for
// "sqlite:kelvo.db". Plain values; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo {

struct Migration {
  std::int64_t version;
  std::string description;
  std::string sql;  // stored byte for byte: existing files keep its SHA-384 digest
};

// Versions 1 ("create notes table") and 2 ("create sync tombstones table"), in order.
std::vector<Migration> kelvo_migrations();

}  // namespace kelvo
