// The data-changing statements at the volume of a large script: 10 MB of UPDATE (joined, with
// FROM, WHERE and RETURNING), DELETE and MERGE statements over a few hundred tables, resolved
// through one composite visitor, to finish under 2 s in under 1 GB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peak_memory.hpp"
#include "bench/script_run.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

using namespace ostrel::lineage;
using namespace ostrel::lineage::resolver;

const std::size_t kScriptBytes =
    std::getenv("OSTREL_BENCH_BYTES") ? std::stoul(std::getenv("OSTREL_BENCH_BYTES")) : 10'000'000;
constexpr int kTables = 500;

// The script in blocks of five statements, parsed block by block as the front end splits them.
std::vector<std::string> script() {
  std::vector<std::string> blocks;
  std::size_t bytes = 0;
  for (int i = 0; bytes < kScriptBytes; ++i) {
    std::string n = std::to_string(i);
    std::string t = "t" + std::to_string(i % kTables);
    std::string s = "s" + std::to_string((i * 7) % kTables);
    std::string sql;
    sql += "UPDATE " + t + " SET a = b + " + n + ", c = DEFAULT WHERE d > " + n + " AND e = 'x';\n";
    sql += "UPDATE " + t + " SET region = q.region FROM " + s + " q WHERE " + t +
           ".id = q.id RETURNING " + t + ".id, old.region AS before;\n";
    sql += "DELETE FROM " + t + " USING " + s + " p WHERE " + t + ".k = p.k AND p.flag = 1;\n";
    sql += "MERGE INTO " + t + " USING " + s + " src ON " + t + ".id = src.id " +
           "WHEN MATCHED AND src.v > 1 THEN UPDATE SET v = src.v * 2, w = src.w " +
           "WHEN NOT MATCHED THEN INSERT (id, v, w) VALUES (src.id, src.v + 1, src.w) " +
           "WHEN MATCHED THEN DELETE;\n";
    sql += "WITH c AS (SELECT id, v FROM " + s + ") UPDATE " + t + " SET v = c.v FROM c WHERE " +
           t + ".id = c.id;\n";
    bytes += sql.size();
    blocks.push_back(std::move(sql));
  }
  return blocks;
}

void BM_ResolveDataChangingScript(benchmark::State& state) {
  std::vector<std::string> blocks = script();
  std::size_t bytes = 0;
  for (const std::string& block : blocks) bytes += block.size();
  std::size_t edges = 0;
  for (auto _ : state) {
    LineageGraph lineage;
    ostrel::bench::resolve_script(
        blocks, lineage,
        {.strategy = "postgres", .grammar = "postgres", .scope_per_statement = true});
    edges = lineage.edges.size();
    benchmark::DoNotOptimize(edges);
  }
  state.counters["script_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["peak_rss_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb());
}
BENCHMARK(BM_ResolveDataChangingScript)->Unit(benchmark::kMillisecond)->Iterations(1);

// The parse alone, to tell the front end's share of the time above from the visitors'.
void BM_ParseDataChangingScriptOnly(benchmark::State& state) {
  std::vector<std::string> blocks = script();
  std::size_t statements = 0;
  for (auto _ : state) statements += ostrel::bench::parse_script(blocks, "postgres");
  benchmark::DoNotOptimize(statements);
}
BENCHMARK(BM_ParseDataChangingScriptOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
