// CREATE TABLE at the volume of a schema dump: 10 MB of 5,000 MySQL table definitions with
// comments, keys, indexes and foreign keys, parsed and resolved through one composite visitor,
// to finish under 2 s in under 1 GB.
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
constexpr int kTables = 5000;

// One table of the dump: enough columns, each with a comment, to bring the script to its size.
std::string table_definition(int i, int columns) {
  std::string n = std::to_string(i);
  std::string sql = "CREATE TABLE `shop`.`t" + n + "` (\n";
  sql += "  `id` BIGINT NOT NULL AUTO_INCREMENT COMMENT 'Row id of table " + n + "',\n";
  sql += "  `parent_id` BIGINT DEFAULT NULL COMMENT 'Parent row in the previous table',\n";
  for (int c = 0; c < columns; ++c) {
    std::string col = std::to_string(c);
    sql += "  `c" + col + "` VARCHAR(" + std::to_string(16 + c) + ") " +
           (c % 3 == 0 ? "NOT NULL " : "") + "DEFAULT '' COMMENT 'Column " + col + " of table " +
           n + ", kept for the report',\n";
  }
  sql += "  `total` DECIMAL(12, 2) AS (`c0` + `c1`) COMMENT 'Computed total',\n";
  sql += "  PRIMARY KEY (`id`),\n";
  sql += "  UNIQUE KEY `uk_c0_" + n + "` (`c0`, `c1`),\n";
  sql += "  KEY `idx_c2_" + n + "` (`c2`),\n";
  sql += "  INDEX `idx_c3_c4_" + n + "` (`c3`, `c4`),\n";
  sql += "  CONSTRAINT `fk_" + n + "` FOREIGN KEY (`parent_id`) REFERENCES `t" +
         std::to_string(i == 0 ? 0 : i - 1) + "` (`id`)\n";
  sql += ") ENGINE=InnoDB AUTO_INCREMENT=" + std::to_string(i + 1) +
         " DEFAULT CHARSET=utf8mb4 COMMENT='Table " + n + " of the dump';\n";
  return sql;
}

// The dump in blocks of 50 tables, parsed block by block as the front end splits scripts.
std::vector<std::string> script() {
  int columns = 1;
  while (table_definition(kTables / 2, columns).size() * kTables < kScriptBytes) ++columns;
  std::vector<std::string> blocks;
  std::string block;
  for (int i = 0; i < kTables; ++i) {
    block += table_definition(i, columns);
    if ((i + 1) % 50 == 0) blocks.push_back(std::move(block)), block.clear();
  }
  if (!block.empty()) blocks.push_back(std::move(block));
  return blocks;
}

void BM_ResolveCreateTableDump(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  std::vector<std::string> blocks = script();
  std::size_t bytes = 0;
  for (const std::string& block : blocks) bytes += block.size();
  std::size_t nodes = 0;
  std::size_t relations = 0;
  for (auto _ : state) {
    LineageGraph lineage;
    ostrel::bench::resolve_script(blocks, lineage);
    nodes = lineage.nodes.size();
    relations = lineage.relations.size();
    benchmark::DoNotOptimize(nodes);
  }
  state.counters["script_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["relations"] = static_cast<double>(relations);
  state.counters["peak_rss_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb());
}
BENCHMARK(BM_ResolveCreateTableDump)->Unit(benchmark::kMillisecond)->Iterations(1);

// The parse alone, to tell the front end's share of the time above from the visitor's.
void BM_ParseCreateTableDumpOnly(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  std::vector<std::string> blocks = script();
  for (auto _ : state) {
    std::size_t statements = 0;
    for (const std::string& block : blocks) {
      statements += sqlkit::parse(block, "custommysql").statements.size();
    }
    benchmark::DoNotOptimize(statements);
  }
}
BENCHMARK(BM_ParseCreateTableDumpOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
