/*
 * Checks the defaults used when reading a graph from JSON and the append-only behaviour of merge,
 * including a graph merged into itself.
 */
#include "ostrel/lineage/protocol/cross_proc_graph.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::protocol {
namespace {

using Names = std::vector<std::string>;

TEST(CrossProcGraphTest, FromDictKeepsGivenValuesAndItsOwnDefaults) {
  const Json data =
      Json::parse(R"({"recursive_procs":["q","p","q"],"calls":[{"caller":"a","callee":"b",)"
                  R"("args":[{"param_name":"x"}]}]})");
  const CrossProcGraph graph = CrossProcGraph::from_dict(data);
  // The repeated q stays and the order is as given, since reading neither sorts nor removes
  // duplicates.
  EXPECT_EQ(graph.recursive_procs, (Names{"q", "p", "q"}));
  ASSERT_EQ(graph.calls.size(), 1u);
  EXPECT_EQ(graph.calls[0].callee_fqn, "");
  EXPECT_EQ(graph.calls[0].args[0].arg_type, "");
  EXPECT_EQ(graph.calls[0].args[0].direction, "IN");
}

TEST(CrossProcGraphTest, MergeAppendsWithoutDeduplicating) {
  CrossProcGraph mine{{{"a", {"b"}}}, {}, {"p"}, {}};
  const CrossProcGraph other{
      {{"n", {"m"}}, {"a", {"c"}}}, {CrossProcCall{"n", "m", "m"}}, {"p"}, {}};
  mine.merge(other);
  EXPECT_EQ(mine.call_graph, (CallGraph{{"a", {"b", "c"}}, {"n", {"m"}}}));
  EXPECT_EQ(mine.recursive_procs, (Names{"p", "p"}));
  EXPECT_EQ(mine.calls.size(), 1u);
  // The self-merge doubles each list once: a goes from b, c to b, c, b, c, calls from 1 to 2 and
  // recursive_procs from 2 to 4.
  mine.merge(mine);
  EXPECT_EQ(mine.call_graph, (CallGraph{{"a", {"b", "c", "b", "c"}}, {"n", {"m", "m"}}}));
  EXPECT_EQ(mine.calls.size(), 2u);
  EXPECT_EQ(mine.recursive_procs.size(), 4u);
}

TEST(CrossProcGraphTest, OutParamEdgesReadWithTheirDefaults) {
  const CrossProcGraph graph = CrossProcGraph::from_dict(Json::parse(
      R"({"out_param_edges":[{"src_fqn":"b.o"},{"tgt_fqn":"a.v","transform_expr":"x + 1"},1]})"));
  // The bare 1 is no object and is dropped, so three elements give two edges; the first has no
  // tgt_fqn and reads as an empty string.
  EXPECT_EQ(graph.out_param_edges, (std::vector<OutParamEdge>{{"b.o", "", "OUT", std::nullopt},
                                                              {"", "a.v", "OUT", "x + 1"}}));
}

}  // namespace
}  // namespace ostrel::lineage::protocol
