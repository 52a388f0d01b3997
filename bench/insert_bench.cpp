// INSERT at the volume of real scripts: a 10 MB MySQL dump of multi-row INSERT ... VALUES,
// resolved through one composite visitor in under 2 s and 1 GB, and runs of INSERT ... SELECT
// statements whose time grows linearly with their number.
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

const std::size_t kDumpBytes =
    std::getenv("OSTREL_BENCH_BYTES") ? std::stoul(std::getenv("OSTREL_BENCH_BYTES")) : 10'000'000;
constexpr int kTables = 20;
constexpr int kRowsPerInsert = 500;

// A dump as mysqldump writes it: one extended INSERT per block of rows, no column list.
std::vector<std::string> mysql_dump() {
  std::vector<std::string> statements;
  std::size_t bytes = 0;
  long long id = 0;
  for (int i = 0; bytes < kDumpBytes; ++i) {
    std::string sql = "INSERT INTO `t" + std::to_string(i % kTables) + "` VALUES ";
    for (int row = 0; row < kRowsPerInsert; ++row, ++id) {
      if (row > 0) sql += ",";
      sql += "(" + std::to_string(id) + ",'customer " + std::to_string(id % 9973) + "'," +
             std::to_string(id % 1000) + ".25,NULL,'2024-01-" + std::to_string(1 + id % 28) + "')";
    }
    sql += ";\n";
    bytes += sql.size();
    statements.push_back(std::move(sql));
  }
  return statements;
}

std::vector<std::string> insert_selects(int count) {
  std::vector<std::string> statements;
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(i % kTables);
    statements.push_back("INSERT INTO t" + n + " (a, b, c) SELECT x, y + 1, z FROM s" + n +
                         " WHERE x > 0;");
  }
  return statements;
}

// Parses and resolves each statement text in turn; the edges written.
std::size_t resolve(const std::vector<std::string>& statements) {
  LineageGraph lineage;
  ostrel::bench::resolve_script(statements, lineage);
  return lineage.edges.size();
}

void BM_ResolveMysqlDump(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  std::vector<std::string> dump = mysql_dump();
  std::size_t bytes = 0;
  for (const std::string& statement : dump) bytes += statement.size();
  std::size_t edges = 0;
  for (auto _ : state) {
    edges = resolve(dump);
    benchmark::DoNotOptimize(edges);
  }
  state.counters["dump_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["peak_rss_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb());
}
BENCHMARK(BM_ResolveMysqlDump)->Unit(benchmark::kMillisecond)->Iterations(1);

// The parse alone, to tell the front end's share of the time above from the visitors'.
void BM_ParseMysqlDumpOnly(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  std::vector<std::string> dump = mysql_dump();
  std::size_t statements = 0;
  for (auto _ : state) statements += ostrel::bench::parse_script(dump, "custommysql");
  benchmark::DoNotOptimize(statements);
}
BENCHMARK(BM_ParseMysqlDumpOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ResolveInsertSelects(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  std::vector<std::string> statements = insert_selects(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(resolve(statements));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ResolveInsertSelects)
    ->Arg(2'500)
    ->Arg(5'000)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
