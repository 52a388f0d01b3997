// ALTER column actions at volume: 20,000 of them (MODIFY, CHANGE, ALTER COLUMN, DROP, ADD) on a
// graph of 100,000 edges, parse excluded, to finish under 1 s: each action must find the edges
// of its column without walking the whole graph.
#include <benchmark/benchmark.h>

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

// With ten columns each, this makes 50,000 column nodes beside the 5,000 table nodes.
constexpr int kTables = 5'000;
constexpr int kColumns = 10;
constexpr int kEdges = 100'000;
// Must stay a multiple of 5, the actions per statement. The resulting 4,000 statements are fewer
// than the tables, so no table is altered twice.
constexpr int kActions = 20'000;

// Nodes and edges must build the id in the same way, or the edges would name columns that do not
// exist: table 12, column 3 gives t12.c3.
std::string column_name(int table, int column) {
  return "t" + std::to_string(table) + ".c" + std::to_string(column);
}

void fill_graph(GraphBuilder& graph) {
  for (int t = 0; t < kTables; ++t) {
    std::string table = "t" + std::to_string(t);
    graph.add_node({.type = NodeType::TABLE, .name = table, .fqn = table, .table = table});
    for (int c = 0; c < kColumns; ++c) {
      graph.add_node({.name = "c" + std::to_string(c),
                      .fqn = column_name(t, c),
                      .table = table,
                      .parent_id = table});
    }
  }
  // Sources run through the columns in order, while the multiplier spreads targets over distant
  // tables: e = 1 goes from t0.c1 to column 7,932, which is t793.c2. The largest product,
  // 791,892,081, still fits an int.
  for (int e = 0; e < kEdges; ++e) {
    int source = e % (kTables * kColumns);
    int target = (e * 7919 + 13) % (kTables * kColumns);
    graph.add_edge({.source_id = column_name(source / kColumns, source % kColumns),
                    .target_id = column_name(target / kColumns, target % kColumns),
                    .type = e % 2 == 0 ? EdgeType::TRANSFORM : EdgeType::DIRECT,
                    .transform_expr = e % 2 == 0 ? "x + 1" : ""});
  }
}

// Five actions per statement, one statement per table until the count is reached.
std::string script() {
  std::string sql;
  for (int i = 0; i < kActions / 5; ++i) {
    std::string t = "t" + std::to_string(i % kTables);
    // For i = 7 this alters t7 and adds n7. The first four actions touch c0 to c3 and the added
    // column reads c4 and c5, so none depends on a column that another one changed.
    sql += "ALTER TABLE " + t + " MODIFY COLUMN c0 BIGINT, CHANGE COLUMN c1 d1 INT," +
           " ALTER COLUMN c2 SET DEFAULT 0, DROP COLUMN c3, ADD COLUMN n" + std::to_string(i) +
           " INT AS (c4 + c5);\n";
  }
  return sql;
}

void BM_AlterColumnActionsOnALargeGraph(benchmark::State& state) {
  parser::dialects::register_mysql_dialect();
  // Parsed once before the loop; each iteration visits the same trees.
  sqlkit::ParseResult parsed = sqlkit::parse(script(), "custommysql");
  for (auto _ : state) {
    // The actions change the graph, so each iteration needs a newly filled one: a second run on
    // the same graph would find c3 already dropped. The filling is kept out of the time.
    state.PauseTiming();
    LineageGraph lineage;
    ResolutionContext context;
    GraphBuilder graph(lineage, context);
    fill_graph(graph);
    auto created = StatementVisitorFactory::create("mysql", graph, context);
    Scope root;
    state.ResumeTiming();
    // Statements are visited in script order under one root scope.
    for (const sqlkit::Expr* statement : parsed.statements) created.visitor->visit(statement, root);
    benchmark::DoNotOptimize(lineage.edges.size());
  }
  state.counters["actions"] = kActions;
  state.counters["graph_edges"] = kEdges;
}
// The count is fixed because the untimed filling is repeated for each iteration and would make a
// longer run slow.
BENCHMARK(BM_AlterColumnActionsOnALargeGraph)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
