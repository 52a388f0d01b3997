// A whole analysis at the volume of a large script: a generated PostgreSQL script of tables,
// INSERT ... SELECT with joins and aggregates, views, UPDATE ... FROM, ALTER TABLE and COPY,
// parsed once and then resolved. The 10 MB run is to finish under 2 s in under 1 GB and take at
// most 12 times its 1 MB cut.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include "bench/peak_memory.hpp"

#include <cstdlib>
#include <map>
#include <string>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry.hpp"

namespace {

using namespace ostrel::lineage;

// Every ten rounds bring three new tables, as a large script spreads over many tables: the
// tables stay of ordinary width however long the script grows.
constexpr int kRoundsPerTableGroup = 10;

std::string script(std::size_t bytes_wanted) {
  std::string sql;
  for (int i = 0; sql.size() < bytes_wanted; ++i) {
    std::string n = std::to_string(i);
    std::string group = std::to_string(i / kRoundsPerTableGroup);
    std::string orders = "orders_" + group;
    std::string customers = "customers_" + group;
    std::string target = "sales_" + group;
    if (i % kRoundsPerTableGroup == 0) {
      for (const std::string& table : {orders, customers, target}) {
        sql += "CREATE TABLE " + table +
               " (id int PRIMARY KEY, region text, amount numeric, customer_id int, note text);\n";
      }
    }
    sql += "INSERT INTO " + target +
           " (region, amount) SELECT c.region, SUM(o.amount) AS total FROM " + orders + " o JOIN " +
           customers + " c ON o.customer_id = c.id WHERE o.amount > " + n + " GROUP BY c.region;\n";
    sql += "CREATE VIEW v" + n + " AS SELECT o.id, o.amount - o.customer_id AS net FROM " + orders +
           " o WHERE o.amount > 100;\n";
    sql += "UPDATE " + target + " SET region = s.region FROM " + customers + " s WHERE " + target +
           ".id = s.customer_id;\n";
    sql += "ALTER TABLE " + orders + " ADD COLUMN extra" + n + " int;\n";
    sql += "COPY " + customers + " (id, region) TO '/tmp/out" + n + ".csv';\n";
  }
  return sql;
}

const parser::NormalizedAST& parsed_script(std::size_t bytes) {
  static std::map<std::size_t, parser::NormalizedAST> parsed;
  auto found = parsed.find(bytes);
  if (found == parsed.end()) {
    found = parsed.emplace(bytes, parser::get_default_registry()->parse(script(bytes), "postgres"))
                .first;
  }
  return found->second;
}

void BM_ResolveScript(benchmark::State& state) {
  std::size_t bytes = static_cast<std::size_t>(state.range(0)) * 1'000'000;
  const parser::NormalizedAST& ast = parsed_script(bytes);
  long rss_before = ostrel::bench::peak_rss_mb();
  std::size_t nodes = 0;
  std::size_t edges = 0;
  for (auto _ : state) {
    LineageGraph graph = resolver::LineageResolver().resolve(ast);
    nodes = graph.nodes.size();
    edges = graph.edges.size();
    benchmark::DoNotOptimize(edges);
  }
  state.counters["script_mb"] = static_cast<double>(ast.raw_sql.size()) / 1e6;
  state.counters["statements"] = static_cast<double>(ast.statements.size());
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["peak_rss_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb());
  state.counters["rss_growth_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb() - rss_before);
}
BENCHMARK(BM_ResolveScript)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
