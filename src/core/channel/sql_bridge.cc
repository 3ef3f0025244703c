/*
 * Keeps a map from identity to a shared entry and opens, closes and looks up databases through it.
 * load() turns an identity into a file, opens and migrates it, and only then puts it in the map,
 * so a failed load leaves an earlier entry in place. Requests go through open_entry(), which
 * answers an error text when there is no open connection. The mutex covers the maps alone:
 * opening, migrating and closing run outside it, so one slow database does not hold up lookups of
 * another.
 */
#include "core/channel/sql_bridge.h"

#include <cstdio>

#include "core/base/path_text.h"
#include "core/database/database_identity.h"
#include "core/database/migrator.h"
#include "core/search/text_hash.h"

namespace kelvo {

namespace {

std::string not_loaded(std::string_view identity) {
  return "database " + std::string(identity) + " not loaded";
}

}  // namespace

SqlBridge::SqlBridge(MigrationMap migrations, BaseDirResolver base_dir, BaseDirResolver cache_dir)
    : base_dir_(std::move(base_dir)),
      cache_dir_(std::move(cache_dir)),
      migrations_(std::move(migrations)) {}

std::filesystem::path SqlBridge::index_file(const Entry& entry) const {
  if (!cache_dir_) return {};
  auto folder = cache_dir_();
  if (!folder) return {};
  const char* name = sqlite3_db_filename(entry.connection->handle(), "main");
  // SQLite has no file name for an in-memory or temporary database, so its index gets no file
  // either.
  if (name == nullptr || name[0] == '\0') return {};
  // Two data folders (two users of one cache, a test's and the real one) never share a file.
  const std::string path(name);
  // Sixteen hexadecimal digits and the terminating NUL.
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(text_hash(path)));
  const std::string stem = utf8_from_path(path_from_utf8(path).stem());
  return folder.value() / "search" / path_from_utf8(stem + "-" + hash + ".index");
}

Result<void> SqlBridge::preload(const std::vector<std::string>& identities) {
  for (const std::string& identity : identities) {
    if (auto loaded = load(identity); !loaded) return Error{loaded.error()};
  }
  return {};
}

Result<Json> SqlBridge::load(std::string_view identity) {
  auto base = base_dir_();
  if (!base) return Error{base.error()};
  auto file = database_location(base.value(), identity);
  if (!file) return Error{file.error()};

  auto connection = DatabaseConnection::open(file.value());
  if (!connection) return Error{connection.error()};
  // Taken only once the file is open, so a failed open leaves the list for the next load.
  if (auto migrations = take_migrations(identity)) {
    if (auto migrated = apply_migrations(connection.value().handle(), *migrations); !migrated) {
      return Error{migrated.error()};
    }
  }

  auto entry = std::make_shared<Entry>();
  entry->connection.emplace(std::move(connection).value());
  std::shared_ptr<Entry> replaced;  // closed outside the lock
  {
    std::lock_guard lock(mutex_);
    auto& slot = registry_[std::string(identity)];
    // On a first load the slot is a new null pointer, so nothing is replaced.
    replaced = std::exchange(slot, std::move(entry));
  }
  return Json(std::string(identity));
}

Result<Json> SqlBridge::close(std::string_view identity) {
  auto entry = find(identity);
  if (!entry) return Error{not_loaded(identity)};
  // A second close finds the same entry, has nothing left to reset and answers true as well.
  entry->close();
  return Json(true);
}

void SqlBridge::close_if_open(std::string_view identity) {
  if (auto entry = find(identity)) entry->close();
}

std::vector<std::string> SqlBridge::identities() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [identity, entry] : registry_) names.push_back(identity);
  return names;
}

Result<std::shared_ptr<SqlBridge::Entry>> SqlBridge::open_entry(std::string_view identity) {
  auto entry = find(identity);
  if (!entry) return Error{not_loaded(identity)};
  if (!entry->connection) return Error{std::string(kClosedPoolError)};
  return entry;
}

std::shared_ptr<SqlBridge::Entry> SqlBridge::find(std::string_view identity) {
  // The caller gets its own shared pointer, so the entry outlives the lock even if load() replaces
  // it meanwhile.
  std::lock_guard lock(mutex_);
  auto found = registry_.find(identity);
  return found == registry_.end() ? nullptr : found->second;
}

std::optional<std::vector<Migration>> SqlBridge::take_migrations(std::string_view identity) {
  std::lock_guard lock(mutex_);
  auto found = migrations_.find(identity);
  if (found == migrations_.end()) return std::nullopt;
  auto list = std::move(found->second);
  migrations_.erase(found);
  return list;
}

}  // namespace kelvo
