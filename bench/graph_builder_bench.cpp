// The graph builder under the volumes of a large script: 200,000 new nodes and 1,000,000
// add_edge calls (half of them duplicates) through one builder, to finish under 2 s on one core;
// and connect_table_to_table of 500 columns through an intermediate on a graph of 1,000,000
// edges, to finish under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/bridge_builder.hpp"
#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"

namespace {

using namespace ostrel::lineage;
using namespace ostrel::lineage::resolver;

constexpr int kNodes = 200'000;
constexpr int kEdgeCalls = 1'000'000;
constexpr int kColumns = 500;

std::string column_fqn(int i) {
  return "db.table_" + std::to_string(i / 50) + ".col_" + std::to_string(i % 50);
}

// The i-th distinct edge of a run: spread over the nodes, with some transform texts.
EdgeSpec edge_spec(const std::vector<std::string>& ids, int i) {
  std::size_t n = ids.size();
  std::size_t round = static_cast<std::size_t>(i) / n;
  return {.source_id = ids[static_cast<std::size_t>(i) % n],
          .target_id = ids[(static_cast<std::size_t>(i) * 7919 + round * 104729 + 1) % n],
          .type = i % 3 == 0 ? EdgeType::TRANSFORM : EdgeType::DIRECT,
          .transform_expr = i % 3 == 0 ? "UPPER(x)" : "",
          .sql_start = i % 1000,
          .sql_end = i % 1000 + 10};
}

void BM_NodesAndEdgesThroughOneBuilder(benchmark::State& state) {
  for (auto _ : state) {
    // Times the calls; the graph and builder are torn down outside the clock, as a run hands
    // its graph on.
    auto graph = std::make_unique<LineageGraph>(LineageGraph{.dialect = "generic", .sql = ""});
    ResolutionContext context;
    auto builder = std::make_unique<GraphBuilder>(*graph, context);
    builder->statement_meta = {{"statement_type", "INSERT"}};
    std::vector<std::string> ids;
    ids.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
      ids.push_back(builder->add_node({.name = "col", .fqn = column_fqn(i)}).id);
    }
    for (int i = 0; i < kEdgeCalls; ++i) {
      // Every odd call repeats the edge of the call before it.
      benchmark::DoNotOptimize(builder->add_edge(edge_spec(ids, i / 2)));
    }
    state.PauseTiming();
    if (builder->edge_count() != static_cast<std::size_t>(kEdgeCalls / 2)) {
      state.SkipWithError("duplicates were not recognised");
    }
    builder.reset();
    graph.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NodesAndEdgesThroughOneBuilder)->Unit(benchmark::kMillisecond)->Iterations(3);

// A graph of a million edges whose source table columns each have incoming edges.
struct LargeGraph {
  LineageGraph graph{.dialect = "generic", .sql = ""};
  ResolutionContext context;
  GraphBuilder builder{graph, context};
  ColumnMap sources;
  ColumnMap targets;

  LargeGraph() {
    std::vector<std::string> ids;
    for (int i = 0; i < kNodes; ++i) {
      ids.push_back(builder.add_node({.name = "col", .fqn = column_fqn(i)}).id);
    }
    for (int i = 0; i < kColumns; ++i) {
      std::string name = "c" + std::to_string(i);
      sources.insert_or_assign(name, &builder.add_node({.name = name, .table = "src"}));
      targets.insert_or_assign(name, &builder.add_node({.name = name, .table = "dst"}));
    }
    int i = 0;
    while (builder.edge_count() < 1'000'000) {
      if (i % 100 == 0) {
        // Edges into the source columns, the later ones with positions.
        const LineageNode* column = *sources.find("c" + std::to_string((i / 100) % kColumns));
        builder.add_edge({.source_id = ids[static_cast<std::size_t>(i) % ids.size()],
                          .target_id = column->id,
                          .sql_start = i / 100 % 3 == 0 ? std::nullopt : std::optional(i)});
      } else {
        builder.add_edge(edge_spec(ids, i));
      }
      ++i;
    }
    // The index by target catches up on its first use; that belongs to building the graph.
    builder.has_edge("", "");
  }
};

void BM_ConnectTableToTableOnAMillionEdges(benchmark::State& state) {
  static LargeGraph* large = new LargeGraph();
  struct NoResolver : ExpressionResolving {
    std::vector<ResolvedNode> resolve(const sqlkit::Expr*, Scope&) override { return {}; }
    std::string expr_sql_text(const sqlkit::Expr&) const override { return ""; }
  } resolver;
  BridgeBuilder bridge(resolver, large->builder);
  int run = 0;
  for (auto _ : state) {
    std::vector<LineageNode*> middle = bridge.connect_table_to_table(
        large->sources, large->targets, EdgeType::DIRECT, "subquery_" + std::to_string(run++));
    benchmark::DoNotOptimize(middle.data());
  }
  state.counters["edges"] = static_cast<double>(large->builder.edge_count());
}
BENCHMARK(BM_ConnectTableToTableOnAMillionEdges)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
