// The migration step: brings a freshly opened connection up to the registered migration list and
// records each applied migration in the bookkeeping table `_kelvo_migrations`.
// Runs on the thread that owns the connection; nothing else may use it meanwhile.
#pragma once

#include <sqlite3.h>

#include <span>

#include "core/base/result.h"
#include "core/database/migrations.h"

namespace kelvo {

inline constexpr char kMigrationTable[] = "_kelvo_migrations";

// Fails, leaving later migrations unapplied, when a recorded migration is partially applied,
// missing from the list or modified, or when a migration's SQL fails (its changes are rolled back).
Result<void> apply_migrations(sqlite3* db, std::span<const Migration> migrations);

}  // namespace kelvo
