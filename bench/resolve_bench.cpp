// A whole analysis at the volume of a large script: a generated PostgreSQL script of tables,
// INSERT ... SELECT with joins and aggregates, views, UPDATE ... FROM, ALTER TABLE and COPY,
// parsed once and then resolved. Guard: the 10 MB resolve finishes under 7 s with the process
// under 1 GB, and takes at most 12 times its 1 MB cut; the program says which checks fail and
// ends with status 1 when any does.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include "bench/peak_memory.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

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

constexpr double kGuardSeconds = 7.0;
constexpr double kGuardMegabytes = 1000.0;
constexpr double kGuardGrowth = 12.0;

// Seconds of the one resolve of each size, in MB of script.
std::map<long, double> resolve_seconds;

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
    const auto start = std::chrono::steady_clock::now();
    LineageGraph graph = resolver::LineageResolver().resolve(ast);
    resolve_seconds[state.range(0)] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

bool check(bool passed, const std::string& what) {
  std::printf("%s: %s\n", passed ? "PASS" : "FAIL", what.c_str());
  return passed;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!resolve_seconds.contains(1) || !resolve_seconds.contains(10)) return 0;  // a filtered run
  const double small = resolve_seconds[1];
  const double large = resolve_seconds[10];
  const double peak = static_cast<double>(ostrel::bench::peak_rss_mb());
  char line[160];
  bool passed = true;
  std::snprintf(line, sizeof line, "10 MB resolve %.2f s, under %.0f s", large, kGuardSeconds);
  passed &= check(large < kGuardSeconds, line);
  std::snprintf(line, sizeof line, "process peak %.0f MB, under %.0f MB", peak, kGuardMegabytes);
  passed &= check(peak < kGuardMegabytes, line);
  std::snprintf(line, sizeof line, "10 MB resolve %.1f times the 1 MB one (%.2f s), at most %.0f",
                large / small, small, kGuardGrowth);
  passed &= check(large <= kGuardGrowth * small, line);
  return passed ? 0 : 1;
}
