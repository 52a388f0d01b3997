/*
 * Checks the builder through the graphs it returns: which routines count as recursive, what
 * add_call and add_out_edge record, and how a graph is written to its map form and read back. The
 * recursion tests only need caller and callee names, so recursive_of builds their graphs from
 * pairs.
 */
#include "ostrel/lineage/parser/preprocess/cross_proc.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::parser::preprocess {
namespace {

using Names = std::vector<std::string>;
using protocol::CallGraph;
using protocol::CrossProcCallArg;
using protocol::CrossProcGraph;

std::vector<std::string> recursive_of(
    const std::vector<std::pair<std::string, std::string>>& calls) {
  CrossProcBuilder builder;
  for (const auto& [caller, callee] : calls) builder.add_call(caller, callee);
  return builder.build().recursive_procs;
}

TEST(CrossProcRecursionTest, EveryRoutineOnACycleAndEverySelfCaller) {
  // Each case pairs the calls, in the order they are added, with the sorted names expected. A
  // routine that leads into a cycle or is merely reached from one is left out, such as c and d in
  // the last case.
  const std::pair<std::vector<std::pair<std::string, std::string>>, Names> cases[] = {
      {{}, {}},
      {{{"p", "p"}}, {"p"}},
      {{{"q", "p"}, {"p", "q"}}, {"p", "q"}},
      {{{"p", "q"}, {"q", "r"}, {"r", "p"}}, {"p", "q", "r"}},
      {{{"a", "b"}, {"b", "c"}}, {}},
      // Callers into a cycle are not on it, whichever routine the search starts from.
      {{{"x", "p"}, {"p", "q"}, {"q", "p"}}, {"p", "q"}},
      {{{"x", "s"}, {"s", "s"}}, {"s"}},
      // b lies on the cycle r -> b -> x -> r although a reaches x first.
      {{{"r", "a"}, {"r", "b"}, {"a", "x"}, {"b", "x"}, {"x", "r"}}, {"a", "b", "r", "x"}},
      {{{"b", "a"}, {"a", "b"}, {"a", "c"}, {"c", "d"}}, {"a", "b"}},
  };
  for (const auto& [calls, expected] : cases) {
    EXPECT_EQ(recursive_of(calls), expected) << calls.size() << " calls";
  }
}

TEST(CrossProcRecursionTest, LongChainsNeedNoDeepRecursion) {
  CrossProcBuilder builder;
  // Long enough that a search using one native call per routine would risk exhausting the stack.
  // The loop links p0 to p100000 without closing the chain.
  constexpr int kLength = 100000;
  for (int i = 0; i < kLength; ++i) {
    builder.add_call("p" + std::to_string(i), "p" + std::to_string(i + 1));
  }
  EXPECT_TRUE(builder.build().recursive_procs.empty());
  // This call closes the ring, so all 100001 routines lie on one cycle.
  builder.add_call("p" + std::to_string(kLength), "p0");
  EXPECT_EQ(builder.build().recursive_procs.size(), static_cast<std::size_t>(kLength + 1));
}

TEST(CrossProcBuilderTest, RecordsCallsArgumentsAndEdges) {
  CrossProcBuilder builder;
  // The unknown key "extra" is dropped, and the keys not given take their defaults: "variable",
  // "IN" and empty strings.
  builder.add_call("a", "b", std::vector<Json>{Json{{"param_name", "p_in"}, {"extra", "x"}}});
  // The same pair again, to show that duplicates stay and that a given callee_fqn replaces the
  // plain name.
  builder.add_call("a", "b", std::nullopt, "pkg.b");
  builder.add_out_edge("b.p_out", "a.v");
  const CrossProcGraph graph = builder.build();
  EXPECT_EQ(graph.call_graph, (CallGraph{{"a", {"b", "b"}}}));
  ASSERT_EQ(graph.calls.size(), 2u);
  EXPECT_EQ(graph.calls[0].callee_fqn, "b");
  EXPECT_EQ(graph.calls[0].args,
            (std::vector<CrossProcCallArg>{{"variable", "p_in", "IN", "", "", ""}}));
  EXPECT_EQ(graph.calls[1].callee_fqn, "pkg.b");
  // The direction was left to its default, and the edge's unset fourth field does not appear in
  // the JSON.
  EXPECT_EQ(protocol::to_json(graph.out_param_edges[0]).dump(),
            R"({"src_fqn":"b.p_out","tgt_fqn":"a.v","direction":"OUT"})");
  // `graph` was built earlier and is a copy, so the new self-call shows up only in the next build.
  builder.add_call("c", "c");
  EXPECT_EQ(builder.build().recursive_procs, Names{"c"});
  EXPECT_EQ(graph.recursive_procs, Names{});
}

TEST(CrossProcGraphTest, MapFormRoundTrips) {
  // An empty graph still writes its four keys.
  EXPECT_EQ(CrossProcBuilder().build().to_dict().dump(),
            R"({"call_graph":{},"calls":[],"recursive_procs":[],"out_param_edges":[]})");
  CrossProcBuilder builder;
  // The given "literal" wins over the default arg_type. As z and a call each other, the round trip
  // below also carries recursive routines.
  builder.add_call("z", "a", std::vector<Json>{Json{{"arg_text", "1"}, {"arg_type", "literal"}}});
  builder.add_call("a", "z");
  builder.add_out_edge("a.o", "z.v", "INOUT");
  const CrossProcGraph graph = builder.build();
  EXPECT_EQ(graph.to_dict()["calls"][0].dump(),
            R"({"caller":"z","callee":"a","callee_fqn":"a","args":[{"arg_type":"literal",)"
            R"("param_name":"","direction":"IN","var_fqn":"","var_name":"","arg_text":"1"}]})");
  EXPECT_EQ(CrossProcGraph::from_dict(graph.to_dict()), graph);
  // Missing keys read as empty, so an empty object gives a default graph.
  EXPECT_EQ(CrossProcGraph::from_dict(Json::object()), CrossProcGraph{});
}

}  // namespace
}  // namespace ostrel::lineage::parser::preprocess
