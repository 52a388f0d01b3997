// Harvesting a SQLite source of 1,000 tables of 20 columns into the asset store, and importing
// the DDL of the same schema. Goal: under 10 s each.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "ostrel/ingestion/core/workflow.hpp"
#include "ostrel/server/api/routers/ingestion_support/asset_store_target.hpp"
#include "ostrel/server/api/routers/metadata/metadata.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"

namespace {

namespace fs = std::filesystem;
constexpr int kTables = 1000;
constexpr int kColumns = 20;

std::string schema_ddl() {
  std::string ddl;
  for (int t = 0; t < kTables; ++t) {
    ddl += "CREATE TABLE t" + std::to_string(t) + " (id INTEGER PRIMARY KEY";
    // Starts at 1 because id is already the first of the 20 columns, which leaves c1 to c19.
    for (int c = 1; c < kColumns; ++c) ddl += ", c" + std::to_string(c) + " VARCHAR(40)";
    ddl += ");\n";
  }
  return ddl;
}

// A data directory of its own, set before the first store is made.
const fs::path& data_dir() {
  // The lambda runs on the first call only; later calls return the same path. It overrides an
  // OSTREL_DATA_DIR set outside, so the benchmark keeps to its own directory, but leaves an
  // encryption key that is already set.
  static const fs::path dir = [] {
    fs::path path =
        fs::temp_directory_path() / ("ostrel_ingestion_bench_" + std::to_string(::getpid()));
    // The process id keeps concurrent runs apart, but ids get reused, so leftovers under the same
    // name are cleared.
    fs::remove_all(path);
    fs::create_directories(path);
    ::setenv("OSTREL_DATA_DIR", path.c_str(), 1);
    ::setenv("OSTREL_ENCRYPTION_KEY", "bench-key-unused", 0);
    return path;
  }();
  return dir;
}

void BM_SyncSqliteSource(benchmark::State& state) {
  const fs::path file = data_dir() / "wide.db";
  // A repeated run of this benchmark in the same process finds the file and goes straight to the
  // harvest.
  if (!fs::exists(file)) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // One transaction around the script spares SQLite a commit for each of the 1,000 CREATE TABLE
    // statements.
    sqlite3_exec(db, ("BEGIN;" + schema_ddl() + "COMMIT;").c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  ostrel::server::api::routers::ingestion_support::bind_asset_store_target();
  ostrel::ingestion::core::IngestionConfig config{
      .source = {.type = "sqlite", .database = file.string()},
      .sinks = {{.type = "asset_store",
                 .config = {{"clear_before_sync", true}, {"datasource_prefix", "wide"}}}}};
  std::size_t assets = 0;
  for (auto _ : state) {
    // The workflow is built anew in each iteration, so its construction is timed too.
    auto result = ostrel::ingestion::core::IngestionWorkflow(config).execute();
    assets = result.total();
    if (!result.success) state.SkipWithError("the harvest failed");
  }
  state.counters["assets"] = static_cast<double>(assets);
}
BENCHMARK(BM_SyncSqliteSource)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportDdl(benchmark::State& state) {
  // Called for its effect on the environment, which has to be in place before get_asset_store
  // below, also when a filter runs this benchmark alone.
  data_dir();
  const std::string ddl = schema_ddl();
  auto& store = ostrel::storage::get_asset_store();
  int round = 0;
  for (auto _ : state) {
    // A new name per iteration, import0 and then import1, because the check below expects all
    // 1,000 tables to be new each time.
    const auto tables = ostrel::server::api::routers::metadata::parse_file(
        ddl, "sqlite", "import" + std::to_string(round++), std::nullopt);
    const auto result = ostrel::server::api::routers::metadata::import_tables(tables, store);
    if (result.new_tables != kTables) state.SkipWithError("tables missing");
  }
}
BENCHMARK(BM_ImportDdl)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
