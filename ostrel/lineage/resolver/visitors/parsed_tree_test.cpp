// Resolving a script leaves its parsed trees as the parser made them: what the visitors learn of
// a node (a name they give a derived table, a rewritten select list or value) is the run's, and
// the run reads it from there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::resolver {
namespace {

struct KeptTreeCase {
  const char* name;
  const char* dialect;
  const char* sql;
  // An edge "source -> target transform" that reads what the run learnt.
  const char* edge;
};

const KeptTreeCase kCases[] = {
    {"unaliased derived table", "postgres", "SELECT a FROM (SELECT a FROM t)",
     "__subq_000001__.a -> __result__.a "},
    {"pivot over a derived table", "oracle",
     "SELECT * FROM (SELECT region, amount FROM sales) PIVOT (SUM(amount) FOR region IN ('N' AS "
     "n, 'S' AS s))",
     "__pivot____subq_000001__.n -> __result__.n "},
    {"VALUES() in ON DUPLICATE KEY UPDATE", "mysql",
     "INSERT INTO t (a, b) VALUES (1, 2) ON DUPLICATE KEY UPDATE b = VALUES(b) + a",
     "t.b -> t.b t.b + a"},
    {"EXCLUDED in ON CONFLICT", "postgres",
     "INSERT INTO t (a, b) VALUES (1, 2) ON CONFLICT (a) DO UPDATE SET b = EXCLUDED.b + t.b",
     "__constants__.2 -> t.b 2 + t.b"},
    {"VALUES() over a query", "mysql",
     "INSERT INTO t (a, b) SELECT x, y FROM s ON DUPLICATE KEY UPDATE b = VALUES(b) + 1",
     "__insert_src__.b -> t.b __insert_src__.b + 1"},
};

std::vector<std::string> dumps(const parser::NormalizedAST& ast) {
  std::vector<std::string> out;
  for (const sqlkit::Expr* statement : ast.statements) {
    out.push_back(statement == nullptr ? "" : statement->dump());
  }
  return out;
}

std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    lines.push_back(edge.source_id + " -> " + edge.target_id + " " + edge.transform_expr);
  }
  return lines;
}

TEST(ParsedTree, ResolvingLeavesItAsParsed) {
  for (const KeptTreeCase& c : kCases) {
    SCOPED_TRACE(c.name);
    parser::NormalizedAST ast = parser::get_default_registry()->parse(c.sql, c.dialect);
    const std::vector<std::string> parsed = dumps(ast);
    std::vector<std::string> first = edge_lines(LineageResolver().resolve(ast));
    EXPECT_EQ(dumps(ast), parsed);
    EXPECT_THAT(first, ::testing::Contains(c.edge));
    // A second run over the same trees meets them as the first did.
    EXPECT_EQ(edge_lines(LineageResolver().resolve(ast)), first);
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
