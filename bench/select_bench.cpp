// SELECT projection at the volume of a large script: a generated script of queries with joins of
// two to eight tables, stars with and without catalogue columns, CTEs and derived tables,
// resolved through one composite visitor. Reports the time per statement in the first and the
// last tenth of the script, which stay alike when no step walks the whole run's graph.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include "bench/peak_memory.hpp"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/grammar/mysql.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/lineage/resolver/visitors/composite_visitor.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace {

using namespace ostrel::lineage;
using namespace ostrel::lineage::resolver;

const std::size_t kScriptBytes =
    std::getenv("OSTREL_BENCH_BYTES") ? std::stoul(std::getenv("OSTREL_BENCH_BYTES")) : 10'000'000;
constexpr int kTables = 40;

class ListedColumns : public ostrel::lineage::metadata::MetadataProvider {
 public:
  ostrel::lineage::metadata::ColumnList get_columns(std::string_view table, std::string_view,
                                                    std::string_view,
                                                    std::string_view) const override {
    // Even-numbered tables are known to the catalogue, odd ones are not.
    if (table.size() < 2 || (table.back() - '0') % 2 != 0) return nullptr;
    static const auto columns = std::make_shared<std::vector<ColumnMeta>>(
        std::vector<ColumnMeta>{{.name = "id"}, {.name = "k"}, {.name = "v"}});
    return columns;
  }
  std::optional<ObjectType> get_object_type(std::string_view, std::string_view, std::string_view,
                                            std::string_view) const override {
    return std::nullopt;
  }
  std::optional<std::string> get_view_definition(std::string_view, std::string_view,
                                                 std::string_view,
                                                 std::string_view) const override {
    return std::nullopt;
  }
};

std::string table(int i) { return "t" + std::to_string(i % kTables); }

// One block of statements: joins of 2 to 8 tables, stars, a CTE and a derived table. With
// `fresh_aliases` each block names its CTE and derived table apart; otherwise every block reuses
// the names, and the columns that star outputs collect under them grow with the script.
std::string block(int i, bool fresh_aliases) {
  std::string suffix = fresh_aliases ? std::to_string(i) : "";
  std::string c = "c" + suffix;
  std::string s = "s" + suffix;
  std::string sql;
  int width = 2 + i % 7;
  sql += "SELECT " + table(i) + ".id, " + table(i + width - 1) + ".v AS last_v, " + table(i) +
         ".k + " + table(i + 1) + ".k AS ks FROM " + table(i);
  for (int j = 1; j < width; ++j) {
    sql += " JOIN " + table(i + j) + " ON " + table(i + j - 1) + ".id = " + table(i + j) + ".id";
  }
  sql += ";\n";
  sql += "SELECT * FROM " + table(i + 3) + " JOIN " + table(i + 4) + " ON " + table(i + 3) +
         ".id = " + table(i + 4) + ".id;\n";
  sql += "WITH " + c + " AS (SELECT id, v FROM " + table(i + 5) + ") SELECT " + c +
         ".v, d.k FROM " + c + " JOIN " + table(i + 6) + " d ON " + c + ".id = d.id;\n";
  sql += "SELECT " + s + ".* FROM (SELECT * FROM " + table(i + 7) + ") " + s + " JOIN " +
         table(i + 8) + " u ON " + s + ".id = u.id;\n";
  return sql;
}

void BM_ResolveSelectScript(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  std::vector<std::string> blocks;
  std::size_t bytes = 0;
  for (int i = 0; bytes < kScriptBytes; ++i) {
    blocks.push_back(block(i, state.range(0) != 0));
    bytes += blocks.back().size();
  }
  ListedColumns provider;
  std::size_t edges = 0;
  double first_tenth_us = 0;
  double last_tenth_us = 0;
  for (auto _ : state) {
    LineageGraph lineage;
    ResolutionContext context;
    GraphBuilder graph(lineage, context);
    auto created = StatementVisitorFactory::create("mysql", graph, context);
    Scope root(nullptr, &provider);
    std::vector<std::shared_ptr<sqlkit::Arena>> arenas;
    std::size_t tenth = blocks.size() / 10;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      auto started = std::chrono::steady_clock::now();
      sqlkit::ParseResult parsed = sqlkit::parse(blocks[b], "custommysql");
      arenas.push_back(parsed.arena);
      for (const sqlkit::Expr* statement : parsed.statements) {
        created.visitor->visit(statement, root);
      }
      double us =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
              .count();
      if (b < tenth) first_tenth_us += us;
      if (b >= blocks.size() - tenth) last_tenth_us += us;
    }
    edges = lineage.edges.size();
    benchmark::DoNotOptimize(edges);
    double statements = static_cast<double>(blocks.size() / 10 * 4);
    first_tenth_us /= statements;
    last_tenth_us /= statements;
  }
  state.counters["script_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["statements"] = static_cast<double>(blocks.size() * 4);
  state.counters["edges"] = static_cast<double>(edges);
  state.counters["us_per_stmt_first_tenth"] = first_tenth_us;
  state.counters["us_per_stmt_last_tenth"] = last_tenth_us;
  state.counters["peak_rss_mb"] = static_cast<double>(ostrel::bench::peak_rss_mb());
}
BENCHMARK(BM_ResolveSelectScript)
    ->ArgName("fresh_aliases")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
