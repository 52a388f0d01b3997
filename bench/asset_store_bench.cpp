// list_assets of 10,000 tables, views and columns, each with its side row (goal: under 0.5 s).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ostrel/storage/asset_store/asset_store.hpp"

namespace {

namespace fs = std::filesystem;
using ostrel::storage::AssetStore;

// Serves as row count, list limit and expected result size, which must agree for the check in the
// loop to hold.
constexpr int kAssets = 10'000;

// Owns a temporary directory with a filled store, and removes the directory when destroyed.
struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-asset-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    // The store comes first: the connection below opens without the create flag, so the file and
    // its tables must already be there.
    store = std::make_unique<AssetStore>((dir / "ostrel_assets.db").string());
    SQLite::Database db(store->db_path(), SQLite::OPEN_READWRITE);
    // One transaction for all 20,000 inserts; otherwise each would be committed on its own.
    SQLite::Transaction transaction(db);
    SQLite::Statement asset(db,
                            "INSERT INTO assets (id, fqn, name, type, description, tags, "
                            "custom_properties, type_data, created_at, updated_at, version) "
                            "VALUES (?, ?, ?, ?, 'about it', '[\"pii\"]', '{\"k\": 1}', ?, "
                            "'2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00', 1)");
    // No column list, so the six values must match the number and order of the table's columns.
    SQLite::Statement table(db,
                            "INSERT INTO table_assets VALUES (?, 'db', 's', 10, 'BASE TABLE', "
                            "NULL)");
    SQLite::Statement column(db,
                             "INSERT INTO column_assets (asset_id, table_fqn, data_type) VALUES "
                             "(?, 'db.s.t', 'INT')");
    for (int i = 0; i < kAssets; ++i) {
      const std::string id = "a" + std::to_string(i);
      // Kinds rotate: 0 is a table, 1 a view, 2 a column, giving 3,334, 3,333 and 3,333 rows.
      // Tables and views share table_assets for their side rows.
      const int kind = i % 3;
      asset.bind(1, id);
      asset.bind(2, "db.s.x" + std::to_string(i));
      asset.bind(3, "x" + std::to_string(i));
      asset.bind(4, kind == 0 ? "table" : kind == 1 ? "view" : "column");
      if (kind == 1) {
        asset.bind(5, "{\"view_definition\": \"SELECT 1\", \"is_updatable\": false}");
      } else {
        // Binds NULL explicitly, because bindings survive reset: without it the column at i = 2
        // would keep the JSON of the view at i = 1.
        asset.bind(5);
      }
      asset.exec();
      asset.reset();
      SQLite::Statement& side = kind == 2 ? column : table;
      side.bind(1, id);
      side.exec();
      side.reset();
    }
    // Without the commit, the transaction's destructor would roll back all rows.
    transaction.commit();
  }
  ~Fixture() { fs::remove_all(dir); }

  fs::path dir;
  std::unique_ptr<AssetStore> store;
};

void BM_ListTenThousandAssets(benchmark::State& state) {
  // Static, so the rows are inserted once even if the library calls this function several times to
  // settle on an iteration count.
  static Fixture f;
  for (auto _ : state) {
    auto assets = f.store->list_assets({.limit = kAssets});
    // A short list would look like a fast one, so a wrong size is reported as an error.
    if (assets.size() != kAssets) state.SkipWithError("wrong number of assets");
    benchmark::DoNotOptimize(assets);
  }
}
BENCHMARK(BM_ListTenThousandAssets)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
