// Check passes over real stores and a real SQLite data source in a temporary data directory.
#include "ostrel/server/quality/scheduler.hpp"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/server/quality/log_capture.hpp"
#include "ostrel/util/testing/temp_dir.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::quality {
namespace {

namespace fs = std::filesystem;
using catalog::AssetType;
using catalog::DataSourceType;

// Counts places where the part begins, overlaps included, since the search resumes one character
// further on.
int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each test gets its own data directory with a SQLite database to be checked and real stores
// beside it. Tests add policies and assets, run a pass, and then read the result table and the
// log.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data_);
    // An asset names its source by the first component of its FQN, so the path has no dot.
    ASSERT_EQ(shop_.string().find('.'), std::string::npos);
    SQLite::Database(shop_.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
        .exec(
            "CREATE TABLE orders (id INTEGER, amount REAL); INSERT INTO orders VALUES (1, 2.0);"
            "CREATE TABLE customers (id INTEGER, name TEXT);"
            "CREATE VIEW v_orders AS SELECT id FROM orders;");
    // Its database is the full path, which is also the first component of the FQNs that shop()
    // builds.
    datasources_.create_datasource({.datasource_id = "new",
                                    .name = "new",
                                    .datasource_type = DataSourceType::SQLITE,
                                    .database = shop_.string()});
    datasources_.create_datasource({.datasource_id = "case",
                                    .name = "case",
                                    .datasource_type = DataSourceType::SQLITE,
                                    .database = "SHOP"});
  }

  void asset(const std::string& fqn, AssetType type) {
    catalog::DataAsset record;
    record.id = uuid4();
    record.type = type;
    // Without a dot rfind gives npos, and npos + 1 wraps to 0, so the whole FQN becomes the name.
    record.name = fqn.substr(fqn.rfind('.') + 1);
    record.fqn = fqn;
    // Each asset is one second newer than the one before, which fixes the order in which a pass
    // visits them.
    record.created_at = next_created_;
    next_created_ += std::chrono::seconds(1);
    assets_.create_asset(record);
  }
  std::string shop(const std::string& rest) const { return shop_.string() + "." + rest; }
  // Reads the table through a connection of its own, so it counts what reached the file. The
  // default condition "1" is true for every row.
  std::int64_t results(const std::string& where = "1") const {
    SQLite::Database db(policy_file_);
    return db.execAndGet("SELECT COUNT(*) FROM quality_check_results WHERE " + where).getInt64();
  }
  SchedulerSources sources() {
    return {.policies = [this]() -> storage::PolicyStore& { return policies_; },
            .assets = [this]() -> storage::AssetStore& { return assets_; },
            .datasources = [this]() -> storage::DataSourceStore& { return datasources_; }};
  }

  // The members depend on their order: the directory comes first, then the environment variable
  // that names it, then the stores that open files in it.
  ostrel::test_support::TempDir dir_;
  fs::path data_ = dir_.path() / "data";
  ostrel::test_support::ScopedEnv env_{"OSTREL_DATA_DIR", data_.c_str()};
  fs::path shop_ = data_ / "shop";
  std::string policy_file_ = (data_ / "ostrel.db").string();
  // Members are built before SetUp runs, so the directory has to be created here, ahead of the
  // first file opened in it. The policy and data source stores share this file; assets have their
  // own.
  storage::PolicyStore policies_{(fs::create_directories(data_), policy_file_)};
  storage::DataSourceStore datasources_{policy_file_};
  storage::AssetStore assets_{(data_ / "ostrel_assets.db").string()};
  timeutil::TimePoint next_created_ = timeutil::utc_now();
};

TEST_F(SchedulerTest, APassChecksEveryMatchingTableOnceAndKeepsToTheSchedule) {
  const std::string weekly =
      (*policies_.create_policy({{"name", "weekly"},
                                 {"schedule", "weekly"},
                                 {"target_fqn_prefix", shop("main.")},
                                 {"rules", {{"completeness", true}}}}))["id"];
  // Created without a schedule; the pass must leave it alone, as the missing last_run entry shows
  // below.
  const std::string manual = (*policies_.create_policy({{"name", "manual"}}))["id"];
  // Has a schedule but another type, so the query for quality policies does not return it.
  policies_.create_policy(
      {{"name", "governance"}, {"policy_type", "governance"}, {"schedule", "hourly"}});
  asset(shop("main.orders"), AssetType::TABLE);
  asset(shop("main.customers"), AssetType::TABLE);
  asset(shop("main.v_orders"), AssetType::VIEW);
  // A column below the prefix, left out because its kind is not asked for.
  asset(shop("main.orders.id"), AssetType::COLUMN);
  asset(shop("other.orders"), AssetType::TABLE);  // outside the prefix
  asset("SHOP.main.orders", AssetType::TABLE);    // no source: the database differs in case
  asset("nodots", AssetType::TABLE);

  QualityScheduler scheduler(3600, sources());
  {
    const log_testing::LogCapture log("ostrel.quality.scheduler", logging_config::Level::INFO);
    scheduler.run_checks();
    // Seven assets exist, but only two tables and one view lie under the weekly prefix.
    EXPECT_EQ(log.text(),
              "info [scheduler] checking 1 policies\ninfo [scheduler] policy=weekly checked 3 "
              "assets\n");
  }
  EXPECT_EQ(results(), 3);
  EXPECT_EQ(results("status = 'pass' AND policy_id = '" + weekly + "'"), 3);
  for (const char* table : {"main.orders", "main.customers", "main.v_orders"}) {
    EXPECT_EQ(results("asset_fqn = '" + shop(table) + "'"), 1) << table;
  }
  EXPECT_EQ(scheduler.last_run().count(weekly), 1u);
  EXPECT_EQ(scheduler.last_run().count(manual), 0u);

  const log_testing::LogCapture log("ostrel.quality.scheduler", logging_config::Level::INFO);
  scheduler.run_checks();
  EXPECT_EQ(results(), 3);
  // The policy is still counted as scheduled, but it ran moments ago, so there is no "checked"
  // line and no new result.
  EXPECT_EQ(log.text(), "info [scheduler] checking 1 policies\n");
}

TEST_F(SchedulerTest, NothingToRunWritesNoLine) {
  policies_.create_policy({{"name", "manual"}});
  policies_.create_policy({{"name", "off"}, {"schedule", "hourly"}, {"status", "inactive"}});
  asset(shop("main.orders"), AssetType::TABLE);
  // At DEBUG even the lines about skipped assets would show, so the empty text proves the pass
  // ended before it looked at any.
  const log_testing::LogCapture log("ostrel.quality.scheduler", logging_config::Level::DEBUG);
  QualityScheduler(3600, sources()).run_checks();
  EXPECT_EQ(log.text(), "");
  EXPECT_EQ(results(), 0);
}

TEST_F(SchedulerTest, ColumnsNeverCrowdTablesOut) {
  policies_.create_policy({{"name", "hourly"}, {"schedule", "hourly"}});
  asset(shop("main.orders"), AssetType::TABLE);
  std::vector<storage::AssetPtr> columns;
  // More columns than the 500 assets a pass takes, each newer than the table. A single page over
  // all kinds would hold columns alone and the table would go unchecked.
  for (int i = 0; i < 600; ++i) {
    auto column = std::make_unique<catalog::DataAsset>();
    column->id = uuid4();
    column->type = AssetType::COLUMN;
    column->name = "c" + std::to_string(i);
    column->fqn = shop("main.orders.c" + std::to_string(i));
    column->created_at = next_created_ + std::chrono::seconds(i);
    columns.push_back(std::move(column));
  }
  assets_.bulk_upsert_assets(columns);
  QualityScheduler(3600, sources()).run_checks();
  EXPECT_EQ(results(), 1);
}

TEST_F(SchedulerTest, AnAssetThatFailsIsLoggedAndThePassGoesOn) {
  policies_.create_policy({{"name", "hourly"}, {"schedule", "hourly"}});
  asset(shop("main.orders"), AssetType::TABLE);
  // Created after the good table and so visited before it: the one result below shows that the
  // pass went on past the failure.
  asset("broken.main.t", AssetType::TABLE);
  datasources_.create_datasource({.datasource_id = "broken",
                                  .name = "broken",
                                  .datasource_type = DataSourceType::SQLITE,
                                  .database = "broken",
                                  .password = "secret"});
  // Written straight into the file, past the store, to leave an encrypted password that was not
  // produced by encryption.
  SQLite::Database(policy_file_, SQLite::OPEN_READWRITE)
      .exec("UPDATE datasources SET encrypted_password = 'not a token' WHERE id = 'broken'");
  const log_testing::LogCapture log("ostrel.quality.scheduler", logging_config::Level::DEBUG);
  QualityScheduler(3600, sources()).run_checks();
  EXPECT_EQ(occurrences(log.text(), "debug [scheduler] check failed for broken.main.t: "), 1);
  // A failed asset is not counted as checked.
  EXPECT_EQ(occurrences(log.text(), "policy=hourly checked 1 assets"), 1);
  EXPECT_EQ(results(), 1);
}

// A harvested asset names an uploaded file's source by the file's name as it was uploaded.
TEST_F(SchedulerTest, AHarvestedAssetOfAnUploadedFileIsCheckedOnItsSource) {
  fs::create_directories(data_ / "uploaded_databases");
  // The stored file name differs from the "sales.db" the asset carries, so comparing the two texts
  // for equality would find no source.
  const fs::path uploaded = data_ / "uploaded_databases" / "sales_0123abcd.db";
  fs::copy_file(shop_, uploaded);
  datasources_.create_datasource({.datasource_id = "uploaded",
                                  .name = "uploaded",
                                  .datasource_type = DataSourceType::SQLITE,
                                  .database = uploaded.string()});
  policies_.create_policy(
      {{"name", "hourly"}, {"schedule", "hourly"}, {"rules", {{"completeness", true}}}});
  asset("sales.db::main.orders", AssetType::TABLE);
  QualityScheduler(3600, sources()).run_checks();
  EXPECT_EQ(results("status = 'pass' AND asset_fqn = 'sales.db::main.orders'"), 1);
}

// Two sources of one database name: the asset cannot say which it is of, so neither one's host
// and credentials measure it.
TEST_F(SchedulerTest, AnAssetOfADatabaseTwoSourcesHoldIsNotChecked) {
  policies_.create_policy({{"name", "hourly"}, {"schedule", "hourly"}});
  asset(shop("main.orders"), AssetType::TABLE);
  // Same path as the source "new" from SetUp, under another id.
  datasources_.create_datasource({.datasource_id = "twin",
                                  .name = "twin",
                                  .datasource_type = DataSourceType::SQLITE,
                                  .database = shop_.string()});
  const log_testing::LogCapture log("ostrel.quality.scheduler", logging_config::Level::DEBUG);
  QualityScheduler(3600, sources()).run_checks();
  // The refusal is logged at debug level, which is why the capture asks for that threshold.
  EXPECT_EQ(occurrences(log.text(), "More than one data source holds database"), 1) << log.text();
  EXPECT_EQ(results(), 0);
}

TEST(ScheduleTest, OnlyKnownNamesChangeTheHour) {
  // Names are compared with their case, so "Weekly" is not weekly. Unknown names, the empty string
  // and null fall back to 3600.
  const std::vector<std::pair<Json, std::int64_t>> cases = {
      {"hourly", 3600}, {"daily", 86400}, {"weekly", 604800}, {"Weekly", 3600},
      {"", 3600},       {nullptr, 3600},  {"Manual", 3600},   {"monthly", 3600}};
  for (const auto& [schedule, period] : cases) {
    EXPECT_EQ(schedule_period(schedule), period) << schedule.dump();
  }
}

TEST_F(SchedulerTest, StartRunsAPassAtOnceThenOneEveryIntervalUntilStopped) {
  policies_.create_policy({{"name", "p"}, {"schedule", "weekly"}});
  // Has no schedule, so the log lines below speak of one policy, not two.
  policies_.create_policy({{"name", "by hand"}});
  asset(shop("main.orders"), AssetType::TABLE);
  asset(shop("main.customers"), AssetType::TABLE);
  const log_testing::LogCapture log("ostrel.quality.scheduler", logging_config::Level::INFO);
  // A wait of one second, so that a second pass comes within the time the test allows.
  QualityScheduler scheduler(1, sources());
  scheduler.start();
  // Does nothing while running; the single "started" line below confirms it.
  scheduler.start();
  // Long enough for the first pass and at least one more an interval later.
  for (int i = 0; i < 100 && occurrences(log.text(), "checking 1 policies") < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const auto asked = std::chrono::steady_clock::now();
  scheduler.stop();
  const auto stopped_after = std::chrono::steady_clock::now() - asked;
  EXPECT_FALSE(scheduler.running());
  EXPECT_EQ(occurrences(log.text(), "[scheduler] started (interval=1s)"), 1);
  EXPECT_GE(occurrences(log.text(), "checking 1 policies"), 2);
  // The weekly policy ran in the first pass only, once per table.
  EXPECT_EQ(occurrences(log.text(), "policy=p checked 2 assets"), 1);
  // One result for each of the two tables: later passes found the weekly policy not yet due.
  EXPECT_EQ(results(), 2);
  std::printf("stop returned after %.1f ms\n",
              std::chrono::duration<double, std::milli>(stopped_after).count());

  // The same object can be started again. It keeps last_run_ across the stop, so the weekly policy
  // is still not due and no result is added.
  scheduler.start();
  scheduler.stop();
  EXPECT_EQ(results(), 2);
}

TEST(GetSchedulerTest, OneSchedulerWithTheHourlyInterval) {
  EXPECT_EQ(&get_scheduler(), &get_scheduler());
  EXPECT_EQ(get_scheduler().interval.load(), 3600);
  // With no thread started there is nothing to join, and stop simply returns after its log line.
  get_scheduler().stop();
}

}  // namespace
}  // namespace ostrel::server::quality
