// SqlBridge: the page's databases, kept open by identity ("sqlite:kelvo.db") for the whole run, and
// the search of each, whose index file is kept in the cache folder (never beside the database).
// Migrations registered for an identity are applied the first time it is opened, once per run. The
// request handlers reach a database through with_connection() and with_search() and call the
// connection or the search themselves.
//
// Threading: the registry is guarded by a mutex, so any thread may call. A connection, however, is
// used by whoever calls with its identity: callers must serve the requests of one identity one at a
// time (the router does so with one serial queue per identity, and closes every database by calling
// close_if_open() on each identity's queue).
#pragma once

#include <concepts>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/base/result.h"
#include "core/database/database_connection.h"
#include "core/database/migrations.h"
#include "core/search/note_search.h"

namespace kelvo {

// The answer to a request on a database that was closed and not loaded again. The page and its
// tests match this exact text, so it must not be reworded.
inline constexpr std::string_view kClosedPoolError =
    "attempted to acquire a connection on a closed pool";

class SqlBridge {
 public:
  using MigrationMap = std::map<std::string, std::vector<Migration>, std::less<>>;
  // Resolves the folder that identities are relative to (the application data folder).
  using BaseDirResolver = std::function<Result<std::filesystem::path>()>;

  // `cache_dir` resolves the folder for the search indexes' files; without one, or when it fails,
  // the indexes stay in memory.
  SqlBridge(MigrationMap migrations, BaseDirResolver base_dir, BaseDirResolver cache_dir = {});

  // Opens (and migrates) every identity; used once at start-up, before any page request.
  Result<void> preload(const std::vector<std::string>& identities);

  // Opens the identity afresh, replacing an earlier connection of it; answers the identity. Only
  // an identity that names a file directly in the base folder is opened (database_identity.h).
  Result<Json> load(std::string_view identity);
  // Closes the identity's connection; it stays registered and refuses requests until loaded again.
  Result<Json> close(std::string_view identity);
  // Closes the identity if it is registered; no failure otherwise.
  void close_if_open(std::string_view identity);
  // Every registered identity, open or closed.
  std::vector<std::string> identities();

  // Answers `run(connection)` with the identity's open connection, or "database … not loaded" /
  // kClosedPoolError when it has none.
  template <std::invocable<DatabaseConnection&> Run>
  Result<Json> with_connection(std::string_view identity, Run run) {
    auto entry = open_entry(identity);  // keeps the entry alive for the call
    if (!entry) return Error{entry.error()};
    return run(*entry.value()->connection);
  }

  // The same with the search over the notes of the identity's database (note_search.h), made on
  // first use; it lives with the connection and goes with it.
  template <std::invocable<NoteSearch&> Run>
  Result<Json> with_search(std::string_view identity, Run run) {
    auto entry = open_entry(identity);  // keeps the entry alive for the call
    if (!entry) return Error{entry.error()};
    Entry& open = *entry.value();
    if (!open.search) open.search.emplace(open.connection->handle(), index_file(open));
    return run(*open.search);
  }

 private:
  // One registered identity; `connection` is empty once closed. `search`, made by the first search
  // request, watches the connection and so goes first.
  struct Entry {
    std::optional<DatabaseConnection> connection;
    std::optional<NoteSearch> search;
    void close() {
      search.reset();
      connection.reset();
    }
  };

  // Where the search of the entry's database keeps its index: a file of the cache folder named
  // after the database's path; empty without a cache folder.
  std::filesystem::path index_file(const Entry& entry) const;
  // The identity's entry when its connection is open; otherwise the error text to answer.
  Result<std::shared_ptr<Entry>> open_entry(std::string_view identity);
  std::shared_ptr<Entry> find(std::string_view identity);
  // Migrations of the identity not yet handed out; each list is handed out once.
  std::optional<std::vector<Migration>> take_migrations(std::string_view identity);

  BaseDirResolver base_dir_;
  BaseDirResolver cache_dir_;
  std::mutex mutex_;
  // State below is protected by mutex_.
  MigrationMap migrations_;
  std::map<std::string, std::shared_ptr<Entry>, std::less<>> registry_;
};

}  // namespace kelvo
