// The embedded graph store under one large analysis: saving and loading a graph of 10,000 nodes
// and 10,000 edges (goal: save under 2 s), and an upstream query over 30 hops.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ostrel/storage/kuzu_backend/kuzu_backend.hpp"

namespace {

using namespace ostrel::lineage;
using ostrel::storage::KuzuBackend;
namespace fs = std::filesystem;

constexpr int kNodes = 10'000;
constexpr int kEdges = 10'000;

// Scratch directory that lives as long as one benchmark function. Each function declares it before
// any store, and since locals are destroyed in reverse order, the store is gone before its files
// are removed.
class BenchDir {
 public:
  BenchDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string.
    std::string pattern = (fs::temp_directory_path() / "ostrel-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~BenchDir() { fs::remove_all(path_); }
  std::string db(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Columns in chains of 40 (so a 30-hop walk finds 30 nodes), plus edges across the chains.
LineageGraph large_graph(const std::string& id) {
  LineageGraph graph;
  graph.id = id;
  graph.dialect = "postgres";
  graph.sql = "INSERT INTO t SELECT * FROM s";
  // The nodes must all be in place before either edge loop, because edges look up their endpoints
  // by position in graph.nodes. Integer division gives each chain its own table: columns 0 to 39
  // go to t0, 40 to 79 to t1.
  for (int i = 0; i < kNodes; ++i) {
    graph.add_node(LineageNode::create({.type = NodeType::COLUMN,
                                        .name = "c" + std::to_string(i),
                                        .table = "t" + std::to_string(i / 40),
                                        .metadata = {{"ordinal", i}}}));
  }
  int edges = 0;
  for (int i = 1; i < kNodes && edges < kEdges; ++i) {
    // A multiple of 40 starts a new chain and gets no edge from the column before it. That skips
    // 249 of the 9,999 candidates and leaves 9,750 chain edges.
    if (i % 40 == 0) continue;
    graph.add_edge(LineageEdge::create({.source_id = graph.nodes[i - 1].id,
                                        .target_id = graph.nodes[i].id,
                                        .transform_expr = i % 3 == 0 ? "UPPER(x)" : "",
                                        .sql_start = i,
                                        .sql_end = i + 5}));
    ++edges;
  }
  // Continues the count from the chain loop, so 250 JOIN edges fill up the total. For example, i =
  // 7 links node 7 to node 234 (7 * 31 + 17).
  for (int i = 0; edges < kEdges; i += 7, ++edges) {
    graph.add_edge(LineageEdge::create({.source_id = graph.nodes[i % kNodes].id,
                                        .target_id = graph.nodes[(i * 31 + 17) % kNodes].id,
                                        .type = EdgeType::JOIN}));
  }
  return graph;
}

void BM_SaveGraph(benchmark::State& state) {
  BenchDir dir;
  const LineageGraph graph = large_graph("bench");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new file name each round makes every save start from an empty database.
    KuzuBackend store(dir.db("save" + std::to_string(round++) + ".db"));
    state.ResumeTiming();
    store.save_graph(graph, "bench");
  }
  state.counters["nodes"] = kNodes;
  state.counters["edges"] = kEdges;
}
BENCHMARK(BM_SaveGraph)->Unit(benchmark::kMillisecond)->Iterations(3);

// A project's later analyses go into tables that already hold rows.
void BM_SaveGraphBesideAnother(benchmark::State& state) {
  BenchDir dir;
  const LineageGraph first = large_graph("first");
  const LineageGraph graph = large_graph("bench");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    KuzuBackend store(dir.db("beside" + std::to_string(round++) + ".db"));
    // Saved while the clock is stopped, so this graph only fills the tables. It has the same table
    // and column names as the timed one but a different graph id.
    store.save_graph(first, "bench");
    state.ResumeTiming();
    store.save_graph(graph, "bench");
  }
  state.counters["nodes"] = kNodes;
  state.counters["edges"] = kEdges;
}
BENCHMARK(BM_SaveGraphBesideAnother)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadGraph(benchmark::State& state) {
  BenchDir dir;
  KuzuBackend store(dir.db("load.db"));
  store.save_graph(large_graph("bench"), "bench");
  for (auto _ : state) {
    auto loaded = store.get_graph("bench");
    benchmark::DoNotOptimize(loaded);
    if (!loaded || loaded->nodes.size() != kNodes) state.SkipWithError("incomplete load");
  }
}
BENCHMARK(BM_LoadGraph)->Unit(benchmark::kMillisecond);

void BM_Upstream30Hops(benchmark::State& state) {
  BenchDir dir;
  KuzuBackend store(dir.db("query.db"));
  const LineageGraph graph = large_graph("bench");
  store.save_graph(graph, "bench");
  // The end of the 20th chain: 39 columns lie upstream along the chain, 30 of them in reach.
  const std::string fqn = graph.nodes[20 * 40 + 39].fqn;
  for (auto _ : state) {
    auto nodes = store.get_upstream(fqn, "bench", 30);
    benchmark::DoNotOptimize(nodes);
    // A lower bound, since JOIN edges also enter this chain within reach: i = 994 gives 30,831,
    // which wraps to node 831, eight hops above the start at 839. Following it can add columns
    // from another chain.
    if (nodes.size() < 30) state.SkipWithError("fewer than 30 nodes upstream");
  }
}
BENCHMARK(BM_Upstream30Hops)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
