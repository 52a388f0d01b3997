// One scheduler pass of a quality policy with all three probes over 200 tables of a SQLite data
// source, each of 1,000 rows: stores read, checks run, results saved.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ostrel/server/quality/scheduler.hpp"
#include "ostrel/util/uuid.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::server;
namespace storage = ostrel::storage;

constexpr int kTables = 200;
constexpr int kRows = 1'000;

struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-quality-bench-XXXXXX").string();
    data = fs::path(mkdtemp(pattern.data())) / "data";
    fs::create_directories(data);
    setenv("OSTREL_DATA_DIR", data.c_str(), 1);
    const std::string shop = (data / "shop").string();
    {
      SQLite::Database db(shop, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      SQLite::Transaction transaction(db);
      for (int t = 0; t < kTables; ++t) {
        const std::string table = "t" + std::to_string(t);
        db.exec("CREATE TABLE " + table +
                " (id INTEGER, customer_id INTEGER, amount REAL, updated_at TEXT)");
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(kRows) + ") INSERT INTO " + table +
                " SELECT i, i % 97, CASE WHEN i % 10 = 0 THEN NULL ELSE i * 1.5 END, "
                "datetime('now', '-' || (i % 48) || ' hours') FROM n");
      }
      transaction.commit();
    }
    policies = std::make_unique<storage::PolicyStore>((data / "ostrel.db").string());
    datasources = std::make_unique<storage::DataSourceStore>((data / "ostrel.db").string());
    assets = std::make_unique<storage::AssetStore>((data / "ostrel_assets.db").string());
    policies->create_policy(
        {{"name", "bench"},
         {"schedule", "hourly"},
         {"rules", {{"completeness", true}, {"freshness_hours", 24}, {"uniqueness", true}}}});
    datasources->create_datasource({.datasource_id = "shop",
                                    .name = "shop",
                                    .datasource_type = ostrel::catalog::DataSourceType::SQLITE,
                                    .database = shop});
    for (int t = 0; t < kTables; ++t) {
      ostrel::catalog::DataAsset table;
      table.id = ostrel::uuid4();
      table.name = "t" + std::to_string(t);
      table.fqn = shop + ".main.t" + std::to_string(t);
      assets->create_asset(table);
    }
  }

  quality::SchedulerSources sources() {
    return {.policies = [this]() -> storage::PolicyStore& { return *policies; },
            .assets = [this]() -> storage::AssetStore& { return *assets; },
            .datasources = [this]() -> storage::DataSourceStore& { return *datasources; }};
  }

  fs::path data;
  std::unique_ptr<storage::PolicyStore> policies;
  std::unique_ptr<storage::DataSourceStore> datasources;
  std::unique_ptr<storage::AssetStore> assets;
};

void BM_QualityPass200Tables(benchmark::State& state) {
  static Fixture fixture;
  for (auto _ : state) {
    // A fresh scheduler has run nothing yet, so the hourly policy is due.
    quality::QualityScheduler scheduler(3600, fixture.sources());
    scheduler.run_checks();
  }
}
BENCHMARK(BM_QualityPass200Tables)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
