// The checker against real SQLite files in the data directory.
#include "ostrel/server/quality/checker.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::server::quality {
namespace {

namespace fs = std::filesystem;
using catalog::DataSource;
using catalog::DataSourceType;

const Json ORDERS_RULES = {{"completeness", true}, {"freshness_hours", 24}, {"uniqueness", true}};

// Each test gets its own data directory with a freshly filled shop.db, and measures through run
// with the policy id p1. OSTREL_DATA_DIR names that directory, so a database path inside it is
// accepted and one outside it refused.
class SqliteCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SQLite creates a missing file but not a missing directory, so the directory comes first. db
    // closes when SetUp returns, before a check opens the file.
    fs::create_directories(data_);
    SQLite::Database db(file_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The expected figures rest on these rows. orders has 4 rows of 4 columns with one NULL, so 15
    // of 16 cells are filled: 93.75, reported as 93.8. Its newest stamp is 2 hours old, and
    // rounding to a tenth of an hour keeps that at 2.0 for nearly three minutes of test run.
    db.exec(
        "CREATE TABLE orders (id INTEGER, customer_id INTEGER, amount REAL, updated_at TEXT);"
        "INSERT INTO orders VALUES (1, 10, 5.0, datetime('now', '-2 hours')),"
        " (2, 11, NULL, datetime('now', '-2 hours')), (3, 12, 7.5, datetime('now', '-3 hours')),"
        " (4, 13, 1.0, datetime('now', '-4 hours'));"
        "CREATE TABLE plain (name TEXT, qty INTEGER);"
        "INSERT INTO plain VALUES ('a', 1), ('b', NULL);"
        "CREATE TABLE empty (id INTEGER, created_at TEXT);"
        "CREATE TABLE keys (a INTEGER, order_id INTEGER, id INTEGER, b_id INTEGER, c_id INTEGER);"
        "INSERT INTO keys VALUES (1, 1, 1, 1, 1), (2, 1, 1, 1, 2), (3, 2, 1, 1, 3),"
        " (4, 2, 1, 1, 4);"
        "CREATE TABLE \"we\"\"ird\" (id INTEGER); INSERT INTO \"we\"\"ird\" VALUES (1), (1);");
  }

  // The database is the real file whatever the type, so another type is refused for its type and
  // not for a missing path.
  DataSource source(DataSourceType type = DataSourceType::SQLITE) const {
    DataSource ds;
    ds.id = "ds-1";
    ds.type = type;
    ds.database = file_.string();
    return ds;
  }
  Json check(const std::string& fqn, const Json& rules, DataSource ds) const {
    return QualityChecker(fqn, std::move(ds), std::nullopt).run({{"id", "p1"}, {"rules", rules}});
  }
  // An overload, because a default argument may not call the member function source().
  Json check(const std::string& fqn, const Json& rules) const {
    return check(fqn, rules, source());
  }

  // The order matters: members are initialised as declared, and each of the next three reads an
  // earlier one. env_ is therefore set before SetUp and before a check needs the directory.
  ostrel::test_support::TempDir dir_;
  fs::path data_ = dir_.path() / "data";
  ostrel::test_support::ScopedEnv env_{"OSTREL_DATA_DIR", data_.c_str()};
  fs::path file_ = data_ / "shop.db";
};

TEST_F(SqliteCheckerTest, OrdersScoreAndPass) {
  const Json result = check("shop.main.orders", ORDERS_RULES);
  EXPECT_EQ(result, (Json{{"policy_id", "p1"},
                          {"asset_fqn", "shop.main.orders"},
                          {"score", 96},
                          {"completeness", 93.8},
                          {"freshness_hours", 2.0},
                          {"uniqueness", 100.0},
                          {"accuracy", 100.0},
                          {"validity", 100.0},
                          {"details", Json::object()},
                          {"status", "pass"}}));
}

TEST_F(SqliteCheckerTest, MeasuresFollowTheTable) {
  struct Case {
    const char* table;
    Json expected_completeness, expected_freshness, expected_uniqueness;
  };
  // plain fills 3 of 4 cells, 75.0, and has no id column, yet its uniqueness is 100. In keys,
  // order_id has 2 distinct values in 4 rows, 50 percent, while id and b_id have 1 in 4. Both a
  // and c_id would give 100, so 50.0 shows that neither was counted. The quoted table holds 1
  // twice: 1 distinct value in 2 rows.
  const std::vector<Case> cases = {
      // No time-stamp column: freshness is not measured, not perfectly fresh.
      {"plain", 75.0, nullptr, 100.0},
      // Empty: total taken as one row, no nulls, nothing distinct, no newest stamp.
      {"empty", 100.0, nullptr, 0.0},
      // Only the first three key columns count: order_id, id and b_id, not c_id.
      {"keys", 100.0, nullptr, 50.0},
      // A quote in the name stays inside the identifier.
      {"we\"ird", 100.0, nullptr, 50.0},
  };
  for (const Case& c : cases) {
    const Json result = check(std::string("shop.main.") + c.table, ORDERS_RULES);
    EXPECT_EQ(result["completeness"], c.expected_completeness) << c.table;
    EXPECT_EQ(result["freshness_hours"], c.expected_freshness) << c.table;
    EXPECT_EQ(result["uniqueness"], c.expected_uniqueness) << c.table;
    EXPECT_EQ(result["details"], Json::object()) << c.table << result.dump();
  }
}

TEST_F(SqliteCheckerTest, RulesDecideTheProbesAndTheScore) {
  struct Case {
    Json rules;
    int score;
    const char* status;
    const char* error;
  };
  // Weighing completeness alone shows that scores are cut, not rounded: 93.8 becomes 93. A weight
  // of 0 leaves nothing to weigh and scores 0, whereas no rules at all score 100. With the
  // threshold at 95, 97 passes and 93 only warns. A rule value that cannot be used ends in a fail
  // carrying its text, not in an exception.
  const std::vector<Case> cases = {
      {Json::object(), 100, "pass", nullptr},
      {{{"completeness", 1}, {"score_weight", {{"completeness", 1}}}}, 93, "pass", nullptr},
      {{{"completeness", 1}, {"score_weight", {{"completeness", 0}}}}, 0, "fail", nullptr},
      {{{"completeness", 1}, {"score_threshold", 95}}, 97, "pass", nullptr},
      {{{"completeness", 1}, {"score_weight", {{"completeness", 1}}}, {"score_threshold", 95}},
       93,
       "warn",
       nullptr},
      {{{"freshness_hours", 0}}, 0, "fail", "float division by zero"},
      // Twice the limit scores the freshness dimension 0.
      {{{"freshness_hours", 1}}, 54, "warn", nullptr},
      {{{"score_weight", {{"accuracy", "high"}}}},
       0,
       "fail",
       "'>' not supported between instances of 'str' and 'int'"},
      {{{"score_weight", {1, 2}}}, 0, "fail", "'list' object has no attribute 'get'"},
  };
  for (const Case& c : cases) {
    const Json result = check("shop.main.orders", c.rules);
    EXPECT_EQ(result["score"], c.score) << c.rules.dump();
    EXPECT_EQ(result["status"], c.status) << c.rules.dump();
    EXPECT_EQ(result["details"].value("error", ""), c.error ? c.error : "") << c.rules.dump();
  }
  // A failed scoring keeps what was measured.
  EXPECT_EQ(check("shop.main.orders", {{"freshness_hours", 0}})["freshness_hours"], 2.0);
}

TEST_F(SqliteCheckerTest, FailuresAreResultsWithTheirReason) {
  struct Case {
    std::string fqn;
    DataSource ds;
    std::string error;
  };
  DataSource tsql = source(DataSourceType::TSQL);
  DataSource no_file = source();
  no_file.database = "";
  DataSource outside = source();
  outside.database = (dir_.path() / "elsewhere.db").string();
  // This path begins with the data directory's text and leaves it through the two dots, so
  // comparing prefixes alone would let it in.
  DataSource escaping = source();
  escaping.database = (data_ / ".." / "elsewhere.db").string();
  DataSource missing = source();
  missing.database = (data_ / "missing.db").string();
  // A two-part name and an empty third part both leave no table to measure. The TSQL source has a
  // usable file and is refused for its type; SQLite without a database gets the same text.
  const std::vector<Case> cases = {
      {"shop.main.orders", tsql, "unsupported datasource type"},
      {"shop.main.orders", no_file, "unsupported datasource type"},
      {"shop.main.orders", source(DataSourceType::DUCKDB),
       "no database client for duckdb data sources"},
      {"shop.main", source(), "cannot determine table name from FQN"},
      {"shop.main.", source(), "cannot determine table name from FQN"},
      {"shop.main.orders", outside, "Path outside the data directory"},
      {"shop.main.orders", escaping, "Path outside the data directory"},
      {"shop.main.orders", missing, "unable to open database file"},
  };
  for (const Case& c : cases) {
    const Json result = check(c.fqn, ORDERS_RULES, c.ds);
    EXPECT_EQ(result["status"], "fail") << c.error;
    EXPECT_EQ(result["details"]["error"], c.error);
    EXPECT_EQ(result["score"], 0);
    // Successful results carry accuracy 100, so null tells a measurement that did not take place
    // from a perfect one.
    EXPECT_TRUE(result["accuracy"].is_null()) << c.error;
  }
  // Opening for a check must not create the file, as SQLite does when it is given the create flag.
  EXPECT_FALSE(fs::exists(data_ / "missing.db"));
  EXPECT_EQ(check("shop.main.orders.archive", Json::object())["status"], "pass");
  EXPECT_THAT(check("shop.main.nothing", ORDERS_RULES)["details"]["error"].get<std::string>(),
              ::testing::HasSubstr("no such table: main.nothing"));
}

TEST_F(SqliteCheckerTest, NamesNeverBecomeSql) {
  // The quote in the third part tries to close the identifier. Kept inside the name, it only asks
  // for a table that does not exist, so the check fails and all 4 rows of orders remain.
  const Json result = check("shop.main.orders\"; DROP TABLE orders; --", ORDERS_RULES);
  EXPECT_EQ(result["status"], "fail");
  SQLite::Database db(file_.string());
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM orders").getInt(), 4);
}

TEST_F(SqliteCheckerTest, APolicyWithoutIdIsTheCallersError) {
  const QualityChecker checker("shop.main.orders", source(), std::nullopt);
  EXPECT_THROW(checker.run({{"rules", Json::object()}}), MissingKey);
  EXPECT_THROW(checker.run(Json::array()), WrongType);
}

TEST(ScoreTest, ThresholdBandsAroundSeventy) {
  // Without a score_threshold the bands are pass from 70, warn from 49 to 69 and fail below that.
  // The pairs sit on both sides of each edge.
  const std::vector<std::pair<int, const char*>> cases = {{100, "pass"}, {70, "pass"}, {69, "warn"},
                                                          {49, "warn"},  {48, "fail"}, {0, "fail"}};
  for (const auto& [score, status] : cases) {
    EXPECT_EQ(status_of(score, Json::object()), status) << score;
  }
  EXPECT_THROW(status_of(1, {{"score_threshold", "70"}}), WrongType);
  // 99.9 cuts to 99; hours beyond the limit score nothing, a stamp ahead of now no more than 100.
  EXPECT_EQ(score_of({{"completeness", 99.9}}, {{"score_weight", {{"completeness", 1}}}}), 99);
  EXPECT_EQ(score_of({{"freshness_hours", 48.0}}, {{"freshness_hours", 24}}), 0);
  EXPECT_EQ(score_of({{"freshness_hours", -5.0}}, {{"freshness_hours", 24}}), 100);
}

}  // namespace
}  // namespace ostrel::server::quality
