/*
 * These tests drive the pipeline store against real SQLite files in temporary directories, from
 * template seeding and restart recovery through pipelines, runs and concurrent starts. Most go
 * through a fixture that joins one store to a hand-moved clock, so times and list order can be
 * predicted. Where a test needs a state that the store's methods would not write, it opens the
 * same file with a second connection and changes the rows in SQL. The recovery and concurrency
 * tests build their own directory, because what they check depends on how and when the store is
 * first opened.
 */
#include "ostrel/storage/pipeline_store/pipeline_store.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ostrel/storage/pipeline_store/pipeline_schema.hpp"
#include "ostrel/storage/user_store/user_store_fixture.hpp"
#include "ostrel/util/testing/temp_dir.hpp"

namespace ostrel::storage {
namespace {

using ostrel::test_support::ScopedEnv;
using ostrel::test_support::TempDir;

// Keys come back in iteration order, so comparing the result with a list checks the order of the
// keys as well as their names.
std::vector<std::string> keys_of(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// Member order matters here: path_ is derived from dir_, and store_ takes both path_ and clock_
// when it is built. Members are destroyed in reverse, so the store goes before its clock and its
// directory.
class PipelineStoreTest : public ::testing::Test {
 protected:
  // Counts through a separate connection, so it sees what has been committed to the file and not
  // what the store reports.
  std::int64_t count(const std::string& sql) {
    SQLite::Database db(path_);
    return db.execAndGet(sql).getInt64();
  }
  // Creates a pipeline and then moves the clock on by one second. Successive pipelines thus get
  // different created_at values, which makes newest-first listings predictable, and a later update
  // gets a time of its own.
  Json pipeline(const char* name, std::optional<std::string> schedule = std::nullopt,
                const char* description = "") {
    Json created = *store_.create_pipeline({.name = name,
                                            .description = description,
                                            .data_source_id = "ds1",
                                            .template_id = "pt1",
                                            .schedule = std::move(schedule)});
    clock_.advance_seconds(1);
    return created;
  }

  TempDir dir_;
  std::string path_ = testing::db_path_in(dir_);
  testing::ManualClock clock_;
  PipelineStore store_{path_, {.clock = clock_.clock()}};
};

// Opens a second store on a file that is already seeded and edited, to show that seeding neither
// adds rows again nor overwrites a changed template.
TEST_F(PipelineStoreTest, BuiltInTemplatesAreSeededOnceAndKeepEdits) {
  const std::vector<Json> templates = store_.list_templates();
  ASSERT_EQ(templates.size(), 4u);
  EXPECT_EQ(keys_of(templates[0]), (std::vector<std::string>{"id", "name", "description", "type",
                                                             "sourceType", "extractorConfig"}));
  EXPECT_EQ(templates[1]["id"], "pt2");
  EXPECT_EQ(json_dumps(templates[1]["extractorConfig"]),
            R"({"includeSchemas": true, "includeTables": true, "includeColumns": false, )"
            R"("includeIndexes": false, "includeForeignKeys": false})");
  EXPECT_EQ(templates[3]["extractorConfig"].size(), 8u);
  EXPECT_EQ(templates[3]["extractorConfig"]["sampleDataRows"], 1000);
  EXPECT_FALSE(store_.get_template("pt9").has_value());

  {
    // SQLiteCpp opens a database read-only by default, so the write flag has to be given for this
    // UPDATE.
    SQLite::Database db(path_, SQLite::OPEN_READWRITE);
    db.exec("UPDATE pipeline_templates SET name = 'Mine', extractor_config = '' WHERE id = 'pt1'");
  }
  PipelineStore again(path_);
  EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_templates"), 4);
  const Json edited = *again.get_template("pt1");
  EXPECT_EQ(edited["name"], "Mine");
  // Empty extractor_config text is read as an empty object, not as a parse error.
  EXPECT_EQ(edited["extractorConfig"], Json::object());
}

// Fills the file before any store exists, which the fixture cannot do because it builds its store
// up front.
TEST(PipelineRecoveryTest, FailsWhatAnEarlierProcessLeftRunningOnlyOnce) {
  TempDir dir;
  const std::string path = testing::db_path_in(dir);
  {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    for (const char* statement : PIPELINE_SCHEMA) db.exec(statement);
    // The times are single letters and not real timestamps, so a value that recovery rewrites is
    // easy to tell from one it leaves alone.
    db.exec(
        "INSERT INTO pipelines (id, name, data_source_id, template_id, status, last_run_at, "
        "created_at, updated_at) VALUES "
        "('p1', 'a', 'd', 'pt1', 'running', 'L', 'C', 'U'), "
        "('p2', 'b', 'd', 'pt1', 'succeeded', 'L', 'C', 'U')");
    db.exec(
        "INSERT INTO pipeline_runs (id, pipeline_id, status, started_at) VALUES "
        "('r1', 'p1', 'running', 'S'), ('r2', 'p2', 'succeeded', 'S')");
  }
  PipelineStore store(path);
  const Json stale = *store.get_pipeline("p1");
  const Json run = *store.get_run("r1");
  EXPECT_EQ(stale["status"], "failed");
  // Recovery changes the status but keeps the time at which the pipeline last ran.
  EXPECT_EQ(stale["lastRunAt"], "L");
  EXPECT_EQ(run["status"], "failed");
  // One timestamp serves both tables: the completion of the failed run and the update of its
  // pipeline.
  EXPECT_EQ(run["completedAt"], stale["updatedAt"]);
  EXPECT_EQ(run["errorMessage"], "Server restarted while run was in progress");
  EXPECT_TRUE(run["duration"].is_null());
  // The pipeline that had already succeeded is untouched, down to its placeholder update time.
  EXPECT_EQ(store.get_pipeline("p2")->at("updatedAt"), "U");
  EXPECT_EQ(store.get_run("r2")->at("status"), "succeeded");

  // A run this process starts is not taken for a stale one by a second store on the file.
  const Json started = *store.create_run_and_set_running("p2");
  PipelineStore second(path);
  EXPECT_EQ(second.get_run(started["id"].get<std::string>())->at("status"), "running");
  EXPECT_EQ(second.get_pipeline("p2")->at("status"), "running");
}

TEST_F(PipelineStoreTest, CreateGivesTheThirteenKeysAndTheNextRun) {
  const Json created = pipeline("nightly", "0 9 * * *");
  EXPECT_EQ(keys_of(created),
            (std::vector<std::string>{"id", "name", "description", "dataSourceId", "templateId",
                                      "schedule", "status", "lastRunAt", "nextRunAt", "config",
                                      "createdBy", "createdAt", "updatedAt"}));
  EXPECT_EQ(created["status"], "idle");
  EXPECT_EQ(created["config"], Json::object());
  EXPECT_EQ(created["createdAt"], created["updatedAt"]);
  // The next run is worked out from the manual clock, so the expected text does not depend on the
  // day the test is run.
  EXPECT_EQ(created["nextRunAt"], "2026-01-01T09:00:00+00:00");
  EXPECT_TRUE(created["lastRunAt"].is_null());

  // A schedule for which no next run can be calculated is still accepted and stored; only
  // nextRunAt stays null.
  const Json odd = pipeline("odd", "*/5 * * * *");
  EXPECT_EQ(odd["schedule"], "*/5 * * * *");
  EXPECT_TRUE(odd["nextRunAt"].is_null());
  // An empty schedule is stored as empty text and is not turned into null.
  EXPECT_EQ(pipeline("empty", "")["schedule"], "");

  Json config = Json::object();
  // "z" goes in before "a" so that the dump below shows insertion order surviving the trip through
  // the database, where sorted keys would give "a" first.
  config["z"] = 1;
  config["a"] = Json::array({"x"});
  const Json with_config = *store_.create_pipeline({.name = "c",
                                                    .description = "",
                                                    .data_source_id = "d",
                                                    .template_id = "t",
                                                    .config = config,
                                                    .created_by = "u1"});
  EXPECT_EQ(json_dumps(with_config["config"]), R"({"z": 1, "a": ["x"]})");
  EXPECT_EQ(with_config["createdBy"], "u1");
}

// The three pipelines are one second apart, so gamma is the newest and Alpha the oldest in each
// expected list.
TEST_F(PipelineStoreTest, ListFiltersAndPages) {
  pipeline("Alpha", std::nullopt, "first");
  pipeline("beta", std::nullopt, "has ALPHA inside");
  pipeline("gamma", std::nullopt, "100% done");
  const auto names = [&](const PipelineQuery& query) {
    std::vector<std::string> out;
    for (const Json& p : store_.list_pipelines(query)) out.push_back(p["name"]);
    return out;
  };
  EXPECT_EQ(names({}), (std::vector<std::string>{"gamma", "beta", "Alpha"}));
  // SQLite's LIKE ignores case for ASCII letters: "alpha" finds Alpha by its name and beta by the
  // word ALPHA in its description.
  EXPECT_EQ(names({.search = "alpha"}), (std::vector<std::string>{"beta", "Alpha"}));
  // An empty search means no filter, so the limit alone cuts the list to the newest row.
  EXPECT_EQ(names({.search = "", .limit = 1}), (std::vector<std::string>{"gamma"}));
  EXPECT_EQ(names({.search = "_"}).size(), 3u);  // a wildcard, unescaped
  // All three names contain an "a". Skipping one drops gamma, and a negative limit means no limit
  // in SQLite.
  EXPECT_EQ(names({.status = "idle", .search = "a", .skip = 1, .limit = -1}),
            (std::vector<std::string>{"beta", "Alpha"}));
  EXPECT_TRUE(names({.status = "running"}).empty());
  EXPECT_EQ(names({.skip = -3, .limit = 0}).size(), 0u);
}

TEST_F(PipelineStoreTest, UpdateWritesOnlyWhatIsGiven) {
  const Json created = pipeline("p", "0 9 * * *");
  const std::string id = created["id"];
  // With no changes given nothing is written. The clock has moved on since creation, so a touched
  // updatedAt would break this equality.
  EXPECT_EQ(*store_.update_pipeline(id), created);
  EXPECT_FALSE(store_.update_pipeline("nope").has_value());
  EXPECT_FALSE(store_.update_pipeline("nope", {.name = "x"}).has_value());

  // Being present is what counts, not being non-empty, so an empty name replaces the old one.
  const Json renamed = *store_.update_pipeline(id, {.name = "", .config = Json::object()});
  EXPECT_EQ(renamed["name"], "");
  EXPECT_EQ(renamed["nextRunAt"], created["nextRunAt"]);
  EXPECT_NE(renamed["updatedAt"], created["updatedAt"]);

  // A new schedule brings a new nextRunAt with it, calculated from the time of the update.
  const Json hourly = *store_.update_pipeline(id, {.schedule = "30 * * * *"});
  EXPECT_EQ(hourly["schedule"], "30 * * * *");
  EXPECT_EQ(hourly["nextRunAt"], "2026-01-01T00:30:00+00:00");
  const Json emptied = *store_.update_pipeline(id, {.schedule = ""});
  EXPECT_EQ(emptied["schedule"], "");
  EXPECT_TRUE(emptied["nextRunAt"].is_null());
  // clear_schedule wins when a schedule is passed in the same call.
  const Json cleared =
      *store_.update_pipeline(id, {.schedule = "0 9 * * *", .clear_schedule = true});
  EXPECT_TRUE(cleared["schedule"].is_null());
  EXPECT_TRUE(cleared["nextRunAt"].is_null());
  EXPECT_EQ(cleared["status"], "idle");
}

TEST_F(PipelineStoreTest, RunLifecycle) {
  const std::string id = pipeline("p")["id"];
  const Json run = *store_.create_run_and_set_running(id);
  EXPECT_EQ(keys_of(run), (std::vector<std::string>{
                              "id", "pipelineId", "status", "startedAt", "completedAt", "duration",
                              "assetsExtracted", "changesDetected", "errorMessage", "snapshotId"}));
  EXPECT_EQ(run["status"], "running");
  const Json running = *store_.get_pipeline(id);
  EXPECT_EQ(running["status"], "running");
  // Starting a run uses one timestamp for the run's start and for both pipeline times, so these
  // compare equal exactly.
  EXPECT_EQ(running["lastRunAt"], run["startedAt"]);
  EXPECT_EQ(running["updatedAt"], run["startedAt"]);

  // A second start is refused while the first is running, and the next check shows that the
  // refusal leaves the pipeline row as it was.
  EXPECT_FALSE(store_.create_run_and_set_running(id).has_value());
  EXPECT_EQ(*store_.get_pipeline(id), running);
  EXPECT_FALSE(store_.create_run_and_set_running("nope").has_value());

  clock_.advance_seconds(2);
  const Json done = *store_.complete_run(run["id"].get<std::string>());
  EXPECT_EQ(done["status"], "succeeded");
  EXPECT_EQ(done["assetsExtracted"], 0);
  EXPECT_TRUE(done["errorMessage"].is_null());
  // The clock moved two seconds, so the duration is about 2.0; the upper bound leaves a little
  // room.
  EXPECT_GE(done["duration"].get<double>(), 2.0);
  EXPECT_LT(done["duration"].get<double>(), 2.1);
  clock_.advance_seconds(1);
  // Completing a run again is allowed and overwrites the first outcome. The duration still counts
  // from the original start, so it grows.
  const Json again = *store_.complete_run(
      run["id"].get<std::string>(),
      {.status = "failed", .assets_extracted = 3, .error_message = "boom", .snapshot_id = "s"});
  EXPECT_GT(again["duration"].get<double>(), done["duration"].get<double>());
  EXPECT_NE(again["completedAt"], done["completedAt"]);
  EXPECT_EQ(again["snapshotId"], "s");
  EXPECT_FALSE(store_.complete_run("nope").has_value());

  // An empty last-run time counts as absent, and the time of the update is used for both fields.
  const Json idle = *store_.update_pipeline_status(id, "failed", "");
  EXPECT_EQ(idle["status"], "failed");
  EXPECT_EQ(idle["lastRunAt"], idle["updatedAt"]);
  // Status text is stored as given, without a check against known values. The pipeline is left at
  // "x", and the start below succeeds because only "running" blocks one.
  EXPECT_EQ(store_.update_pipeline_status(id, "x", "L")->at("lastRunAt"), "L");
  EXPECT_FALSE(store_.update_pipeline_status("nope", "x").has_value());
  // A failed pipeline starts again.
  EXPECT_TRUE(store_.create_run_and_set_running(id).has_value());
}

TEST_F(PipelineStoreTest, RunsListNewestFirstAndGoWithTheirPipeline) {
  const std::string id = pipeline("p")["id"];
  std::vector<std::string> started;
  for (int i = 0; i < 3; ++i) {
    started.push_back(store_.create_run(id)->at("id"));
    // Runs are sorted by their start time, so each needs a different one for the order to be
    // certain.
    clock_.advance_seconds(1);
  }
  std::vector<std::string> listed;
  for (const Json& run : store_.list_runs(id)) listed.push_back(run["id"]);
  EXPECT_EQ(listed, (std::vector<std::string>{started[2], started[1], started[0]}));
  EXPECT_EQ(store_.list_runs(id, {.skip = 1, .limit = 1}).at(0)["id"], started[1]);
  EXPECT_TRUE(store_.list_runs("nope").empty());
  EXPECT_EQ(store_.get_pipeline(id)->at("status"), "idle");  // a plain insert leaves it
  // The database rejects a run whose pipeline does not exist, and create_run lets that exception
  // out instead of returning an empty optional.
  EXPECT_THROW(store_.create_run("nope"), SQLite::Exception);

  EXPECT_TRUE(store_.delete_pipeline(id));
  // The second delete finds no row and reports false.
  EXPECT_FALSE(store_.delete_pipeline(id));
  EXPECT_FALSE(store_.get_run(started[0]).has_value());
  EXPECT_EQ(count("SELECT COUNT(*) FROM pipeline_runs"), 0);
}

// Broken text is written with SQL because the store itself saves only dumped JSON in this column.
TEST_F(PipelineStoreTest, BadConfigTextFailsTheRead) {
  const std::string id = pipeline("p")["id"];
  {
    SQLite::Database db(path_, SQLite::OPEN_READWRITE);
    db.exec("UPDATE pipelines SET config = '{oops' WHERE id = '" + id + "'");
  }
  EXPECT_THROW(store_.get_pipeline(id), InvalidValue);
  {
    SQLite::Database db(path_, SQLite::OPEN_READWRITE);
    // Empty text differs from broken text: it reads as an empty object.
    db.exec("UPDATE pipelines SET config = '' WHERE id = '" + id + "'");
  }
  EXPECT_EQ(store_.get_pipeline(id)->at("config"), Json::object());
}

// Races sixteen threads twice: first to obtain the process-wide store, then to start the same
// pipeline.
TEST(PipelineStoreConcurrencyTest, SixteenStartsOfOnePipelineGiveOneRun) {
  TempDir dir;
  // The variable must be set before the first get_pipeline_store call, since the shared store puts
  // its file in this directory. Being declared after dir, it is also restored before the directory
  // is removed.
  const ScopedEnv data_dir("OSTREL_DATA_DIR", dir.path().c_str());
  // Each thread writes only its own slot, and the slots are read after the joins, so neither
  // vector needs a lock.
  std::vector<PipelineStore*> stores(16);
  std::vector<std::optional<Json>> runs(16);
  std::string id;
  {
    // Every thread asks for the process-wide store first; one instance results.
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
      threads.emplace_back([&, i] { stores[i] = &get_pipeline_store(); });
    for (std::thread& thread : threads) thread.join();
  }
  for (PipelineStore* store : stores) EXPECT_EQ(store, stores[0]);
  id = stores[0]
           ->create_pipeline(
               {.name = "p", .description = "", .data_source_id = "d", .template_id = "pt1"})
           ->at("id");
  // Threads spin on this flag until all have been created, so that their starts overlap as much as
  // possible.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 16; ++i) {
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      runs[i] = get_pipeline_store().create_run_and_set_running(id);
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  int started = 0;
  for (const auto& run : runs) started += run.has_value();
  EXPECT_EQ(started, 1);
  // Counting rows in the file also catches a run that was inserted while its caller was told it
  // had not started.
  SQLite::Database db((dir.path() / "ostrel.db").string());
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM pipeline_runs").getInt64(), 1);
}

}  // namespace
}  // namespace ostrel::storage
