// The statement visitors at the volume of a large script: 10 MB of SET, PREPARE/EXECUTE, CTE
// and derived-table statements parsed and resolved through one composite visitor, to finish
// under 2 s in under 1 GB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peak_memory.hpp"
#include "bench/script_run.hpp"
#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

using namespace ostrel::lineage;
using namespace ostrel::lineage::resolver;

const std::size_t kScriptBytes =
    std::getenv("OSTREL_BENCH_BYTES") ? std::stoul(std::getenv("OSTREL_BENCH_BYTES")) : 10'000'000;
constexpr int kTables = 20;

// The script in blocks of six statements, parsed block by block as the front end splits scripts.
std::vector<std::string> script() {
  std::vector<std::string> blocks;
  std::size_t bytes = 0;
  for (int i = 0; bytes < kScriptBytes; ++i) {
    std::string sql;
    std::string n = std::to_string(i);
    std::string t = "t" + std::to_string(i % kTables);
    sql += "SET @v" + n + " = @v" + std::to_string(i / 2) + " + " + n + ";\n";
    sql += "SET @s" + n + " = 'SELECT a, b FROM " + t + " WHERE a > 1';\n";
    sql += "PREPARE p" + n + " FROM @s" + n + ";\nEXECUTE p" + n + ";\n";
    sql += "WITH c AS (SELECT x, y + 1 AS y FROM " + t + ") SELECT c.x, y FROM c;\n";
    sql += "SELECT s.x, s.y FROM (SELECT a AS x, b * 2 AS y FROM " + t + ") s;\n";
    bytes += sql.size();
    blocks.push_back(std::move(sql));
  }
  return blocks;
}

void BM_ResolveSessionAndQueryScript(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  std::vector<std::string> blocks = script();
  std::size_t bytes = 0;
  for (const std::string& block : blocks) bytes += block.size();
  std::size_t edges = 0;
  for (auto _ : state) {
    LineageGraph lineage;
    ostrel::bench::resolve_script(blocks, lineage);
    edges = lineage.edges.size();
    benchmark::DoNotOptimize(edges);
  }
  state.counters["script_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["peak_rss_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb());
}
BENCHMARK(BM_ResolveSessionAndQueryScript)->Unit(benchmark::kMillisecond)->Iterations(1);

// The parse alone, to tell the front end's share of the time above from the visitors'.
void BM_ParseScriptOnly(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  std::vector<std::string> blocks = script();
  std::size_t statements = 0;
  for (auto _ : state) statements += ostrel::bench::parse_script(blocks, "custommysql");
  benchmark::DoNotOptimize(statements);
}
BENCHMARK(BM_ParseScriptOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
