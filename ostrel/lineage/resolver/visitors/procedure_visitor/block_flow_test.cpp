// The walk's frames: the innermost branch or handler counts, loops are passed over, and a routine
// defined inside a block starts outside its branches.
#include "ostrel/lineage/resolver/visitors/procedure_visitor/block_flow.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::resolver {
namespace {

TEST(BlockFlow, TheInnermostBranchOrHandlerCounts) {
  BlockFlow flow;
  EXPECT_FALSE(flow.conditional());
  EXPECT_EQ(flow.innermost_branch(), nullptr);
  {
    const BlockFlow::Entered branch =
        flow.enter({.kind = FlowFrame::Kind::Branch, .result = "TRUE"});
    const BlockFlow::Entered loop = flow.enter({.kind = FlowFrame::Kind::Loop});
    ASSERT_NE(flow.innermost_branch(), nullptr);
    EXPECT_EQ(flow.innermost_branch()->result, "TRUE");
    {
      const BlockFlow::Entered handler = flow.enter({.kind = FlowFrame::Kind::Handler});
      EXPECT_EQ(flow.innermost_branch()->kind, FlowFrame::Kind::Handler);
      const BlockFlow::SetAside inner_routine(flow);
      EXPECT_FALSE(flow.conditional());
    }
    EXPECT_EQ(flow.frames().size(), 2u);
    EXPECT_EQ(flow.innermost_branch()->kind, FlowFrame::Kind::Branch);
  }
  EXPECT_TRUE(flow.frames().empty());
}

}  // namespace
}  // namespace ostrel::lineage::resolver
