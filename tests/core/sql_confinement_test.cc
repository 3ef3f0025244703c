// The page's SQL reaches only its own database file: statements that attach, detach, vacuum into
// a file or load code are refused by the connection's authorizer with the engine's text and write
// nothing; extensions cannot be loaded from C either; identities that name anything but a file
// directly in the data folder are refused by load; and the statements the page and the host run
// still run.
#include "core/database/sql_confinement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/path_text.h"
#include "core/channel/sql_bridge.h"
#include "core/database/migrations.h"
#include "support/bridge_statements.h"
#include "support/confinement_cases.h"
#include "support/param_name.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

using nlohmann::json;
using testing::TempHome;
using testing::with_outside;

constexpr char kDb[] = "sqlite:kelvo.db";

class Confined : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bridge_.preload({kDb}).ok()); }

  Result<Json> execute(const std::string& query, const json& values = json::array()) {
    return testing::sql_execute(bridge_, kDb, query, values);
  }
  Json ok_select(const std::string& query) {
    auto rows = testing::sql_select(bridge_, kDb, query);
    EXPECT_TRUE(rows.ok()) << rows.error();
    return rows ? rows.value() : Json();
  }

  TempHome home_;
  SqlBridge bridge_{{{kDb, kelvo_migrations()}}, testing::app_data_dir};
};

class RefusedStatement : public Confined,
                         public ::testing::WithParamInterface<testing::EscapeStatement> {};

TEST_P(RefusedStatement, FailsWithTheEnginesTextAndWritesNothing) {
  const testing::EscapeStatement& c = GetParam();
  if (!c.setup.empty()) {
    ASSERT_TRUE(execute(with_outside(c.setup, home_)).ok());
  }
  const auto files = testing::everything_below(home_.root());
  const Json schema = ok_select("SELECT type, name, sql FROM sqlite_schema ORDER BY name");
  json values = json::array();
  for (const std::string& value : c.values) values.push_back(with_outside(value, home_));

  auto answer = execute(with_outside(c.query, home_), values);
  EXPECT_EQ(answer ? "answered " + answer.value().dump() : answer.error(), c.error);
  EXPECT_EQ(testing::everything_below(home_.root()), files);
  EXPECT_EQ(ok_select("SELECT name FROM pragma_database_list"),
            Json::parse(R"([{"name":"main"}])"));
  EXPECT_EQ(ok_select("SELECT type, name, sql FROM sqlite_schema ORDER BY name"), schema);
}

INSTANTIATE_TEST_SUITE_P(, RefusedStatement, ::testing::ValuesIn(testing::escape_statements()),
                         testing::ByName());

// Not only the SQL function: SQLite's C call to load a library is switched off as well.
TEST_F(Confined, ExtensionsCannotBeLoadedFromCEither) {
  const std::string library = utf8_from_path(testing::outside_file(home_));
  auto loaded = bridge_.with_connection(kDb, [&](DatabaseConnection& db) -> Result<Json> {
    char* message = nullptr;
    const int rc = sqlite3_load_extension(db.handle(), library.c_str(), nullptr, &message);
    Json answer = {rc, message ? message : ""};
    sqlite3_free(message);
    return answer;
  });
  EXPECT_EQ(loaded.value(), Json::parse(R"([1, "not authorized"])"));
}

// Statements the page sends (its listings' change mark, the tests' raw set-up) and the start-up's
// own: whatever the walls refuse, these must still run.
TEST_F(Confined, WhatThePageAndTheHostRunStillRuns) {
  for (const char* query : {
           "PRAGMA foreign_keys = ON",
           "SELECT total_changes() AS own_changes, data_version AS others_version "
           "FROM pragma_data_version",
           "BEGIN IMMEDIATE TRANSACTION",
           "PRAGMA defer_foreign_keys = ON",
           "INSERT INTO notes (id, parent_id, title, sort_order, status, created_at, updated_at) "
           "VALUES ('d', 'p', 't', 1, 'active', 'c', 'u')",
           "INSERT INTO notes (id, title, sort_order, status, created_at, updated_at) "
           "VALUES ('p', 't', 1, 'active', 'c', 'u')",
           "INSERT INTO sync_tombstones (note_id, deleted_at) VALUES ('g', 'x') "
           "ON CONFLICT(note_id) DO UPDATE SET deleted_at = excluded.deleted_at",
           "COMMIT",
           "PRAGMA integrity_check",
           "PRAGMA journal_mode",
       }) {
    auto answer = execute(query);
    EXPECT_TRUE(answer.ok()) << query << ": " << answer.error();
  }
  EXPECT_EQ(ok_select("SELECT count(*) AS n FROM notes"), Json::parse(R"([{"n":2}])"));
  EXPECT_EQ(ok_select("SELECT count(*) AS n FROM _kelvo_migrations WHERE success"),
            Json::parse(R"([{"n":2}])"));
}

class RefusedIdentity : public Confined,
                        public ::testing::WithParamInterface<testing::EscapeIdentity> {};

TEST_P(RefusedIdentity, IsNotOpenedCreatedOrRegistered) {
  const std::string identity = with_outside(GetParam().identity, home_);
  const auto files = testing::everything_below(home_.root());

  auto loaded = bridge_.load(identity);
  EXPECT_EQ(loaded ? "answered " + loaded.value().dump() : loaded.error(),
            "invalid connection url: " + identity);
  EXPECT_EQ(testing::everything_below(home_.root()), files);
  EXPECT_EQ(bridge_.identities(), std::vector<std::string>{kDb});
}

INSTANTIATE_TEST_SUITE_P(, RefusedIdentity, ::testing::ValuesIn(testing::escape_identities()),
                         testing::ByName());

// Plain names are opened in the data folder, also those that only look like the refused ones.
TEST_F(Confined, PlainNamesOpenInTheDataFolder) {
  const auto before = testing::everything_below(home_.root());
  for (const std::string name : {"other.db", "..notes.db", "Zażółć gęślą.db", "console.db"}) {
    const std::string identity = "sqlite:" + name;
    auto loaded = bridge_.load(identity);
    ASSERT_TRUE(loaded.ok()) << identity << ": " << loaded.error();
    EXPECT_EQ(loaded.value(), identity);
    EXPECT_TRUE(std::filesystem::is_regular_file(home_.app_dir() / path_from_utf8(name)))
        << identity;
  }
  for (const std::string& path : testing::everything_below(home_.root())) {
    if (!std::ranges::binary_search(before, path)) {
      EXPECT_EQ(path_from_utf8(path).parent_path(), home_.app_dir()) << path;
    }
  }
}

}  // namespace
}  // namespace kelvo
