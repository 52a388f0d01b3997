// The snapshot store on a file holding 10,000 assets: a new snapshot of 10,000 assets of which
// 1,000 changed, and the diff of the last two snapshots (goal: under 1 s each).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/storage/snapshot_store/snapshot_store.hpp"

namespace {

using ostrel::Json;
using ostrel::storage::SnapshotStore;
namespace fs = std::filesystem;

constexpr int kAssets = 10'000;
constexpr int kChanged = 1'000;

std::vector<Json> asset_list(int generation) {
  std::vector<Json> assets;
  assets.reserve(kAssets);
  for (int i = 0; i < kAssets; ++i) {
    Json asset = Json::object();
    asset["fqn"] = "src::db.schema.table_" + std::to_string(i);
    asset["type"] = "table";
    asset["name"] = "table_" + std::to_string(i);
    // Every tenth asset changes its description and tags between generations.
    const bool changes = i % (kAssets / kChanged) == 0;
    asset["description"] = changes ? "generation " + std::to_string(generation) : "stable";
    asset["owner_id"] = nullptr;
    asset["tags"] = changes ? Json::array({"g" + std::to_string(generation)}) : Json::array();
    asset["updated_at"] = "2026-01-01T00:00:00+00:00";
    asset["version"] = generation;
    assets.push_back(std::move(asset));
  }
  return assets;
}

struct Fixture {
  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "ostrel-snapshot-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    store = std::make_unique<SnapshotStore>((dir / "ostrel.db").string());
    lists = {asset_list(0), asset_list(1)};
    last_id = (*store->create_snapshot(lists[0]))["id"];
  }
  ~Fixture() { fs::remove_all(dir); }

  fs::path dir;
  std::unique_ptr<SnapshotStore> store;
  std::vector<std::vector<Json>> lists;
  std::string previous_id;
  std::string last_id;
  int generation = 0;
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

// Each run alternates the two lists, so every snapshot finds 1,000 changed assets.
void BM_CreateSnapshot(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f.generation = 1 - f.generation;
    const Json created = *f.store->create_snapshot(f.lists[f.generation]);
    f.previous_id = f.last_id;
    f.last_id = created["id"];
    if (created["summary"]["updates"] != kChanged) state.SkipWithError("wrong change count");
  }
}
BENCHMARK(BM_CreateSnapshot)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GetDiff(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    const Json diff = *f.store->get_diff(f.previous_id, f.last_id);
    // Two changed fields of each changed asset.
    if (diff["summary"]["total"] != 2 * kChanged) state.SkipWithError("wrong diff size");
  }
}
BENCHMARK(BM_GetDiff)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
