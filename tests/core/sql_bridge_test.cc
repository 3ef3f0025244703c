// SqlBridge on real files: the binding and decoding tables, execute's pair, the registry's load and
// close rules, and the engine's error texts.
#include "core/channel/sql_bridge.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/bridge_statements.h"
#include "support/param_name.h"
#include "support/sqlite_file.h"
#include "support/temp_home.h"

namespace kelvo {
namespace {

using nlohmann::json;
using testing::TempHome;

constexpr char kDb[] = "sqlite:test.db";

// GoogleTest builds a new fixture for each test, so tables never carry over from one test to
// another. The plain helpers return the Result for tests that expect an error; the ok_ ones are
// for statements that must succeed.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(bridge_.load(kDb).ok()); }

  Result<Json> execute(const std::string& query, const json& values = json::array()) {
    return testing::sql_execute(bridge_, kDb, query, values);
  }
  Result<Json> select(const std::string& query, const json& values = json::array()) {
    return testing::sql_select(bridge_, kDb, query, values);
  }
  // A failure is recorded with the engine's text and the test goes on with a null Json: ASSERT_
  // macros return without a value, so they cannot be used in a function that returns one.
  Json ok_execute(const std::string& query, const json& values = json::array()) {
    auto answer = execute(query, values);
    EXPECT_TRUE(answer.ok()) << answer.error();
    return answer ? answer.value() : Json();
  }
  Json ok_select(const std::string& query, const json& values = json::array()) {
    auto answer = select(query, values);
    EXPECT_TRUE(answer.ok()) << answer.error();
    return answer ? answer.value() : Json();
  }

  // Declared before bridge_, so it is built first and destroyed last: the bridge never outlives
  // the temporary home its files are in.
  TempHome home_;
  // The empty first argument registers no migrations, so each test creates the tables it needs.
  SqlBridge bridge_{{}, testing::app_data_dir};
};

struct Binding {
  // GoogleTest finds this friend by argument-dependent lookup and prints a failing row by its
  // name.
  friend void PrintTo(const Binding& c, std::ostream* os) { *os << c.name; }
  const char* name;
  json value;
  const char* column;  // "i" has INTEGER affinity, "v" none
  const char* storage_class;
  json read_back;
};

class BindingTable : public BridgeTest, public ::testing::WithParamInterface<Binding> {};

TEST_P(BindingTable, StoresTheValueAsTheTableSays) {
  const Binding& b = GetParam();
  ok_execute("CREATE TABLE t (i INTEGER, v)");
  // A column name cannot be bound, so it is pasted into the text. The value is wrapped in an array
  // of its own: [1,"a"] is sent as [[1,"a"]] and fills one placeholder instead of two.
  ok_execute(std::string("INSERT INTO t (") + b.column + ") VALUES (?)", json::array({b.value}));
  const Json row = ok_select(std::string("SELECT typeof(") + b.column + ") AS type, " + b.column +
                             " AS value FROM t")[0];
  // The storage class has to be checked apart from the value, because nlohmann::json holds 3 and
  // 3.0 equal.
  EXPECT_EQ(row["type"], b.storage_class);
  EXPECT_EQ(row["value"], Json(b.read_back));
}

// A JSON number is bound as a real: 3 stays real in "v", while the INTEGER affinity of "i" turns
// it into the integer 3. Booleans, arrays and objects become text and are read back as strings,
// not parsed again.
INSTANTIATE_TEST_SUITE_P(
    , BindingTable,
    ::testing::Values(
        Binding{"null", nullptr, "v", "null", nullptr},
        Binding{"text", "zażółć", "v", "text", "zażółć"},
        Binding{"integral_into_integer_column", 3, "i", "integer", 3},
        Binding{"integral_is_real_elsewhere", 3, "v", "real", 3.0},
        Binding{"fraction", 2.5, "v", "real", 2.5},
        Binding{"true_as_text", true, "v", "text", "true"},
        Binding{"false_as_text", false, "v", "text", "false"},
        Binding{"array_as_json_text", json::parse(R"([1,"a"])"), "v", "text", R"([1,"a"])"},
        Binding{"object_as_json_text", json::parse(R"({"k":1})"), "v", "text", R"({"k":1})"}),
    testing::ByName());

// The number is bound as 3.0, yet it must still find the integer 3, since SQLite compares the two
// by value.
TEST_F(BridgeTest, RealBindingComparesByValueWithIntegers) {
  ok_execute("CREATE TABLE t (i INTEGER)");
  ok_execute("INSERT INTO t VALUES (3)");
  EXPECT_EQ(ok_select("SELECT count(*) AS n FROM t WHERE i = ?", {3}), Json::parse(R"([{"n":1}])"));
}

struct Decoding {
  friend void PrintTo(const Decoding& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* expression;
  json expected;
};

class DecodingTable : public BridgeTest, public ::testing::WithParamInterface<Decoding> {};

// The fixed alias gives each expression's cell the same key, whatever SQLite would have called the
// column.
TEST_P(DecodingTable, ReadsTheCellAsTheTableSays) {
  EXPECT_EQ(ok_select(std::string("SELECT ") + GetParam().expression + " AS cell")[0]["cell"],
            Json(GetParam().expected));
}

// 9e999 overflows a double to infinity, which JSON cannot express, so it reads as null. The byte
// ff never occurs in UTF-8, and it makes the whole cell null, not just the part after "f". A blob
// becomes an array of byte values, and an empty one stays distinct from NULL.
INSTANTIATE_TEST_SUITE_P(
    , DecodingTable,
    ::testing::Values(Decoding{"null", "NULL", nullptr}, Decoding{"integer", "42", 42},
                      Decoding{"smallest_integer", "-9223372036854775808", INT64_MIN},
                      Decoding{"real", "1.5", 1.5}, Decoding{"infinite_real", "9e999", nullptr},
                      Decoding{"text", "'Dzień dobry'", "Dzień dobry"},
                      Decoding{"invalid_utf8_text", "CAST(x'66ff' AS TEXT)", nullptr},
                      Decoding{"blob", "x'00ff10'", json::array({0, 255, 16})},
                      Decoding{"empty_blob", "x''", json::array()}),
    testing::ByName());

TEST_F(BridgeTest, PlaceholdersWithoutValuesAreNullAndExtraValuesIgnored) {
  EXPECT_EQ(ok_select("SELECT ? AS a, ? AS b", {"x"}), Json::parse(R"([{"a":"x","b":null}])"));
  EXPECT_EQ(ok_select("SELECT ? AS a", {"x", "y", "z"}), Json::parse(R"([{"a":"x"}])"));
}

TEST_F(BridgeTest, RowsKeepColumnOrderAndALaterDuplicateWinsInPlace) {
  // Compared as dumped text, so that key order counts: z keeps its first place but takes the value
  // 3 of the third column.
  EXPECT_EQ(ok_select("SELECT 1 AS z, 2 AS a, 3 AS z").dump(), R"([{"z":3,"a":2}])");
  EXPECT_EQ(ok_select("SELECT 1 AS one WHERE 0"), Json::array());
}

TEST_F(BridgeTest, ExecuteAnswersRowsChangedAndLastInsertId) {
  EXPECT_EQ(ok_execute("CREATE TABLE t (id INTEGER PRIMARY KEY, n)"), Json::parse("[0,0]"));
  EXPECT_EQ(ok_execute("INSERT INTO t (n) VALUES (1), (2)"), Json::parse("[2,2]"));
  EXPECT_EQ(ok_execute("UPDATE t SET n = n + 1"), Json::parse("[2,2]"));
  // SQLite's own change counter would still say 2 here, left by the UPDATE; a statement that
  // changes nothing must answer 0. The last insert id does stay at 2.
  EXPECT_EQ(ok_execute("SELECT * FROM t"), Json::parse("[0,2]"));
  EXPECT_EQ(ok_execute("DELETE FROM t WHERE id = 1"), Json::parse("[1,2]"));
}

TEST_F(BridgeTest, EngineErrorsCarryTheExtendedCode) {
  // NOT NULL is spelled out because SQLite otherwise accepts NULL in a primary key that is not an
  // INTEGER one.
  ok_execute("CREATE TABLE t (id TEXT PRIMARY KEY NOT NULL)");
  ok_execute("INSERT INTO t VALUES ('a')");
  // An extended code holds the primary code in its low byte: 1555 is 6 * 256 + 19, and 1299 below
  // is 5 * 256 + 19, both constraint failures.
  EXPECT_EQ(execute("INSERT INTO t VALUES ('a')").error(),
            "error returned from database: (code: 1555) UNIQUE constraint failed: t.id");
  EXPECT_EQ(execute("INSERT INTO t VALUES (NULL)").error(),
            "error returned from database: (code: 1299) NOT NULL constraint failed: t.id");
  EXPECT_EQ(select("SELECT * FROM missing").error(),
            "error returned from database: (code: 1) no such table: missing");
  EXPECT_EQ(ok_select("SELECT count(*) AS n FROM t"), Json::parse(R"([{"n":1}])"));
}

// This holds only if every request reaches the same connection; an INSERT committed on its own
// would leave a count of 1.
TEST_F(BridgeTest, TransactionSpansSeparateRequests) {
  ok_execute("CREATE TABLE t (n)");
  ok_execute("BEGIN IMMEDIATE TRANSACTION");
  ok_execute("INSERT INTO t VALUES (1)");
  ok_execute("ROLLBACK");
  EXPECT_EQ(ok_select("SELECT count(*) AS n FROM t"), Json::parse(R"([{"n":0}])"));
}

// The page sends a transaction's statements without waiting for each answer. When SQLite ends the
// transaction itself, the ones already sent must not run and commit one by one.
TEST_F(BridgeTest, AfterTheDatabaseEndsATransactionEverythingButRollbackIsRefused) {
  ok_execute("CREATE TABLE t (n)");
  // RAISE(ROLLBACK) undoes the whole transaction, including the row 1 inserted before it, and puts
  // SQLite back in autocommit mode.
  ok_execute(
      "CREATE TRIGGER ends_on_two BEFORE INSERT ON t WHEN NEW.n = 2 "
      "BEGIN SELECT RAISE(ROLLBACK, 'ended on two'); END");
  ok_execute("BEGIN IMMEDIATE TRANSACTION");
  ok_execute("INSERT INTO t VALUES (1)");
  EXPECT_EQ(execute("INSERT INTO t VALUES (2)").error(),
            "error returned from database: (code: 1811) ended on two");

  const std::string refused(kTransactionAbortedError);
  // Without the refusal this row would be committed by itself. Reads and COMMIT are refused too,
  // until a ROLLBACK arrives.
  EXPECT_EQ(execute("INSERT INTO t VALUES (3)").error(), refused);
  EXPECT_EQ(select("SELECT n FROM t").error(), refused);
  EXPECT_EQ(execute("COMMIT").error(), refused);
  // The leading space, lower case and semicolon must not hide the ROLLBACK. It reaches the engine,
  // which has nothing left to roll back and reports so, but the refusal ends all the same.
  EXPECT_EQ(execute(" rollback;").error(),
            "error returned from database: (code: 1) cannot rollback - no transaction is active");

  EXPECT_EQ(ok_select("SELECT count(*) AS n FROM t"), Json::parse(R"([{"n":0}])"));
  ok_execute("INSERT INTO t VALUES (4)");
  EXPECT_EQ(ok_select("SELECT n FROM t"), Json::parse(R"([{"n":4}])"));
}

// A failure that undoes only its own statement leaves the transaction open for the next ones.
TEST_F(BridgeTest, AStatementThatFailsAloneKeepsTheTransactionGoing) {
  ok_execute("CREATE TABLE t (n NOT NULL)");
  ok_execute("BEGIN IMMEDIATE TRANSACTION");
  ok_execute("INSERT INTO t VALUES (1)");
  // A constraint failure undoes only its own statement by default, so rows 1 and 3 are still
  // committed together.
  EXPECT_FALSE(execute("INSERT INTO t VALUES (NULL)").ok());
  ok_execute("INSERT INTO t VALUES (3)");
  ok_execute("COMMIT");
  EXPECT_EQ(ok_select("SELECT n FROM t"), Json::parse(R"([{"n":1},{"n":3}])"));
}

// A page that is reloaded (after its web process crashed) loads its database again: whatever its
// lost predecessor left uncommitted must not be joined by the new page's statements.
TEST_F(BridgeTest, LoadingAgainRollsBackATransactionLeftOpen) {
  ok_execute("CREATE TABLE t (n)");
  ok_execute("BEGIN IMMEDIATE TRANSACTION");
  ok_execute("INSERT INTO t VALUES (1)");
  // Loading an identity that is already open succeeds and drops row 1. Were the old transaction
  // still open, the next BEGIN would fail, as SQLite does not nest them.
  ASSERT_EQ(bridge_.load(kDb).value(), kDb);
  ok_execute("BEGIN IMMEDIATE TRANSACTION");
  ok_execute("INSERT INTO t VALUES (2)");
  ok_execute("COMMIT");
  EXPECT_EQ(ok_select("SELECT n FROM t"), Json::parse(R"([{"n":2}])"));
}

TEST_F(BridgeTest, RegistryRules) {
  EXPECT_EQ(testing::sql_select(bridge_, "sqlite:other.db", "SELECT 1").error(),
            "database sqlite:other.db not loaded");
  EXPECT_EQ(bridge_.close("sqlite:other.db").error(), "database sqlite:other.db not loaded");
  EXPECT_EQ(bridge_.load("postgres:x").error(), "invalid connection url: postgres:x");
  EXPECT_EQ(bridge_.load("kelvo.db").error(), "invalid connection url: kelvo.db");

  ok_execute("CREATE TABLE t (n)");
  ok_execute("INSERT INTO t VALUES (7)");
  EXPECT_EQ(bridge_.close(kDb).value(), true);
  // A closed identity stays known to the registry: its error differs from that of one never
  // loaded, and loading it again finds the row 7 in the file.
  EXPECT_EQ(select("SELECT n FROM t").error(),
            "attempted to acquire a connection on a closed pool");
  EXPECT_EQ(bridge_.load(kDb).value(), kDb);
  EXPECT_EQ(ok_select("SELECT n FROM t"), Json::parse(R"([{"n":7}])"));
}

TEST_F(BridgeTest, WriteOnAFileLockedElsewhereWaitsThenFailsBusy) {
  ok_execute("CREATE TABLE t (n)");
  testing::SqliteFile other(home_.app_dir() / "test.db");
  other.exec("BEGIN EXCLUSIVE; INSERT INTO t VALUES (1);");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(execute("INSERT INTO t VALUES (2)").error(),
            "error returned from database: (code: 5) database is locked");
  // Only a lower bound, so a slow machine cannot fail the test; it proves that the statement
  // waited for the lock before giving up.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
  other.exec("COMMIT");
  // The refused INSERT is not tried again once the lock is gone: only the other connection's row
  // is there.
  EXPECT_EQ(ok_select("SELECT n FROM t"), Json::parse(R"([{"n":1}])"));
}

TEST(BridgeMigrations, AreHandedOutOnceSoAReplacedFileIsNotMigrated) {
  TempHome home;
  SqlBridge bridge({{"sqlite:kelvo.db", kelvo_migrations()}}, testing::app_data_dir);
  ASSERT_TRUE(bridge.preload({"sqlite:kelvo.db"}).ok());
  // Closed before the file is removed, so that the later load opens the replacement and not a
  // connection to the old file.
  ASSERT_TRUE(bridge.close("sqlite:kelvo.db").ok());
  std::filesystem::remove(home.database());
  testing::SqliteFile(home.database()).exec("CREATE TABLE notes (id TEXT)");

  ASSERT_TRUE(bridge.load("sqlite:kelvo.db").ok());
  // The replacement holds only the notes table. Had load run the migrations a second time,
  // sync_tombstones would exist and this SELECT would succeed.
  EXPECT_EQ(testing::sql_select(bridge, "sqlite:kelvo.db", "SELECT * FROM sync_tombstones").error(),
            "error returned from database: (code: 1) no such table: sync_tombstones");
}

}  // namespace
}  // namespace kelvo
