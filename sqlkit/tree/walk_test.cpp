/*
 * Checks how node trees are walked, searched, rewritten and flattened. Most tests share one
 * fixture tree and turn a walk into a single string of node labels, so an expected string pins
 * both which nodes are yielded and their order. Others change the tree during a walk or through a
 * transform callback, then read it back by search, dump or visit count. The flatten test builds
 * its own small chains in a local arena instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

// The name is appended only when it is not empty. An Alias over an Add therefore prints as plain
// "Alias", even though its alias identifier is c.
std::string label(const Expr* n) {
  std::string out(n->cls()->name());
  if (!n->name().empty()) out += ":" + std::string(n->name());
  return out;
}

// Pulls nodes until next() gives null, putting a space before each label but the first.
std::string labels(Walk walk) {
  std::string out;
  while (Expr* n = walk.next()) out += (out.empty() ? "" : " ") + label(n);
  return out;
}

// The tree of `SELECT t.a, b + 1 AS c FROM t WHERE x = 1 AND y > 2`, built in the order a parser
// builds it; the expected orders come from the reference walking the same construction.
class WalkTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test may alter the tree without changing
  // what the others see.
  void SetUp() override {
    Expr* sum = arena.make(exp::Add, {{key::this_, column(arena, "b")},
                                      {key::expression, Literal::number(arena, "1")}});
    select = arena.make(
        exp::Select,
        {{key::expressions,
          {column(arena, "a", "t"),
           arena.make(exp::Alias, {{key::this_, sum}, {key::alias, to_identifier(arena, "c")}})}}});
    select->set(key::from_, arena.make(exp::From, {{key::this_, to_table(arena, "t")}}));
    Expr* eq = arena.make(exp::EQ, {{key::this_, column(arena, "x")},
                                    {key::expression, Literal::number(arena, "1")}});
    Expr* gt = arena.make(exp::GT, {{key::this_, column(arena, "y")},
                                    {key::expression, Literal::number(arena, "2")}});
    select->set(key::where, arena.make(exp::Where, {{key::this_, and_(arena, {eq, gt})}}));
  }
  Arena arena;
  Expr* select = nullptr;
};

// Each level is finished before the next: the four children of Select come first, then
// Identifier:a, Identifier:t, Add and Identifier:c from the level below.
TEST_F(WalkTest, BreadthFirst) {
  EXPECT_EQ(labels(select->walk()),
            "Select Column:a Alias From:t Where Identifier:a Identifier:t Add Identifier:c Table:t "
            "And Column:b Literal:1 Identifier:t EQ GT Identifier:b Column:x Literal:1 Column:y "
            "Literal:2 Identifier:x Identifier:y");
}

TEST_F(WalkTest, DepthFirst) {
  EXPECT_EQ(labels(select->walk(false)),
            "Select Column:a Identifier:a Identifier:t Alias Add Column:b Identifier:b Literal:1 "
            "Identifier:c From:t Table:t Identifier:t Where And EQ Column:x Identifier:x Literal:1 "
            "GT Column:y Identifier:y Literal:2");
}

// Alias and Where appear in both orders, but Add, Identifier:c and And do not. From does not
// match, so Table:t is still reached.
TEST_F(WalkTest, PruneStopsBelowTheNodeButYieldsIt) {
  Prune prune = [](Expr* n) { return n->is({exp::Alias, exp::Where}); };
  EXPECT_EQ(labels(select->bfs(prune)),
            "Select Column:a Alias From:t Where Identifier:a Identifier:t Table:t Identifier:t");
  EXPECT_EQ(labels(select->dfs(prune)),
            "Select Column:a Identifier:a Identifier:t Alias From:t Table:t Identifier:t Where");
}

TEST_F(WalkTest, FindAndFindAll) {
  std::vector<std::string> columns;
  for (Expr* c : select->find_all(exp::Column)) columns.emplace_back(c->name());
  EXPECT_EQ(columns, (std::vector<std::string>{"a", "b", "x", "y"}));
  EXPECT_EQ(select->find({exp::Literal, exp::Identifier})->name(), "a");  // bfs: level 2 first
  EXPECT_EQ(select->find(exp::Literal, /*bfs=*/false)->name(), "1");
  EXPECT_EQ(select->find(exp::Join), nullptr);
  // No node here has Predicate as its own class, so the two matches show that the search accepts
  // derived classes too.
  EXPECT_EQ(select->find_all(exp::Predicate).to_vector().size(), 2u);
  // Only direct children count: Column:a, Alias, From and Where. Passing true reverses them, which
  // puts Where in front.
  EXPECT_EQ(select->iter_expressions().size(), 4u);
  EXPECT_EQ(select->iter_expressions(true).front()->cls(), exp::Where);
}

TEST_F(WalkTest, ChildrenAreReadAfterTheCallerSawTheNode) {
  // Replacing the node just yielded walks the replacement's position, not the old children.
  std::vector<std::string> seen;
  Walk walk = select->dfs();
  while (Expr* n = walk.next()) {
    seen.push_back(label(n));
    if (n->is(exp::Alias)) n->set(key::this_, column(arena, "k"));
  }
  // Select, Column:a, Identifier:a, Identifier:t and Alias take indexes 0 to 4, so index 5 is the
  // first child read after the swap. A walk that had queued Alias's children before yielding it
  // would give Add here.
  EXPECT_EQ(seen[5], "Column:k");
}

TEST_F(WalkTest, TransformCopiesReplacesAndRemoves) {
  std::string before = select->dump();
  Expr* out = select->transform([this](Expr* n) -> Expr* {
    if (n->is(exp::Column) && n->name() == "x") return column(arena, "z");
    // Returning null drops the node from its parent's list, leaving one of the two expressions.
    if (n->is(exp::Alias)) return nullptr;
    return n;
  });
  EXPECT_EQ(select->dump(), before);  // the original is untouched
  ASSERT_EQ(out->expressions().size(), 1u);
  std::vector<std::string> columns;
  for (Expr* c : out->find_all(exp::Column)) columns.emplace_back(c->name());
  // Column b is gone because it stood under the removed Alias, and z takes the place of x.
  EXPECT_EQ(columns, (std::vector<std::string>{"a", "z", "y"}));
  // In place, a replaced node is not descended into.
  int visited = 0;
  select->transform(
      [&](Expr* n) -> Expr* {
        ++visited;
        return n->is(exp::Where) ? arena.make(exp::Where, {{key::this_, column(arena, "w")}}) : n;
      },
      /*copy=*/false);
  EXPECT_EQ(select->arg(key::where).node()->this_()->name(), "w");
  // Depth first, 13 nodes come before Where, from Select to the Identifier:t under Table. Neither
  // the old condition nor the new Column:w adds to the count.
  EXPECT_EQ(visited, 14);  // up to and including the Where
}

TEST(Flatten, ChainsOfOneClass) {
  Arena arena;
  auto c = [&](std::string_view n) { return column(arena, n); };
  Expr* inner = and_(arena, {c("c"), c("d")});
  Expr* chain = and_(arena, {c("a"), c("b"), paren(arena, inner), or_(arena, {c("e"), c("f")})},
                     /*wrap=*/false);
  std::vector<std::string> parts;
  for (Expr* e : chain->flatten()) parts.push_back(e->dump());
  // The parts are a, b, the inner And and the Or. The parenthesized And loses its paren but stays
  // one part, not split into c and d.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], "Column(this=Identifier(this=\"a\"))");
  EXPECT_EQ(parts[2], inner->dump());  // the paren is unnested
  EXPECT_TRUE(chain->flatten().back()->is(exp::Or));
  Expr* sub = arena.make(exp::Subquery, {{key::this_, c("s")}});
  Expr* with_subquery = arena.make(
      exp::And, {{key::this_, arena.make(exp::And, {{key::this_, c("p")},
                                                    {key::expression, paren(arena, c("q"))}})},
                 {key::expression, sub}});
  auto flat = with_subquery->flatten();
  // The nested And is split into p and q, with q's paren removed, and the subquery is the third
  // part.
  ASSERT_EQ(flat.size(), 3u);
  EXPECT_TRUE(flat[1]->is(exp::Column));
  EXPECT_EQ(flat[2], sub);  // subqueries stay wrapped
}

}  // namespace
}  // namespace sqlkit
