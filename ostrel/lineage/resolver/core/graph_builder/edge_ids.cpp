// Edge ids, digested when first asked for or all at once when the run's edges are written.
#include <algorithm>
#include <thread>
#include <vector>

#include "ostrel/lineage/resolver/core/graph_builder/graph_builder.hpp"

namespace ostrel::lineage::resolver {

namespace {

// Fewer edges than this a thread are digested on fewer threads.
constexpr std::size_t EDGES_PER_THREAD = 16384;
constexpr unsigned MAX_THREADS = 4;

void settle(LineageEdge& edge) {
  if (edge.id.empty()) {
    edge.id = LineageEdge::derive_id(edge.source_id, edge.type, edge.target_id, edge.transform_expr,
                                     edge.condition.view());
  }
}

}  // namespace

const std::string& GraphBuilder::edge_id(LineageEdge& edge) {
  settle(edge);
  return edge.id;
}

void GraphBuilder::settle_edge_ids() {
  std::deque<LineageEdge>& edges = graph_.edges;
  const std::size_t count = edges.size();
  const unsigned threads = static_cast<unsigned>(
      std::clamp<std::size_t>(count / EDGES_PER_THREAD, 1,
                              std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS)));
  // Each thread digests a run of the list of its own; the runs share nothing.
  auto digest_run = [&edges, count, threads](unsigned run) {
    const auto begin = static_cast<std::ptrdiff_t>(count * run / threads);
    const auto end = static_cast<std::ptrdiff_t>(count * (run + 1) / threads);
    std::for_each(edges.begin() + begin, edges.begin() + end, settle);
  };
  std::vector<std::jthread> helpers;
  for (unsigned run = 1; run < threads; ++run) helpers.emplace_back(digest_run, run);
  digest_run(0);
}

}  // namespace ostrel::lineage::resolver
