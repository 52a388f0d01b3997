/*
 * Runs small scripts through the run's set-up and compares the column hints and the table index
 * that result. The parameterized test expects two whole maps for each script, so a table missing
 * from the expected map is also a check that no hint was stored for it. The remaining tests cover
 * how table names are folded into keys, where one dotted name can be reached under several
 * spellings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage/resolver/run/run_test_util.hpp"

namespace ostrel::lineage::resolver {
namespace {

using Hints = std::map<std::string, std::vector<std::string>>;

struct HintCase {
  // A case that leaves out read also expects that the script's queries yield no hint, because both
  // maps are compared in full.
  const char* sql;
  Hints ordered;    // column lists: positions
  Hints read = {};  // columns queries read: names only
};

class ColumnHints : public ::testing::TestWithParam<HintCase> {};

TEST_P(ColumnHints, FromTheWholeScript) {
  parser::NormalizedAST ast = testing::parse_script(GetParam().sql);
  auto run = testing::set_up(ast);
  EXPECT_EQ(run->column_hints.ordered, GetParam().ordered) << GetParam().sql;
  EXPECT_EQ(run->column_hints.read, GetParam().read) << GetParam().sql;
}

// A read list holds the select list's columns in their order, then the other names sorted: t1.a, c
// and t1.z give a, c, z. An alias replaces the table name as qualifier, so in FROM t1 x the column
// t1.w finds no owner and is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnHints,
    ::testing::Values(
        HintCase{"INSERT INTO t (a, b) SELECT x, y FROM s; INSERT INTO t (z) VALUES (1)",
                 {{"t", {"a", "b"}}}},
        // What a query reads of t does not say which of t's columns comes first.
        HintCase{"SELECT x, y FROM t; INSERT INTO t (a, b, c) VALUES (1, 2, 3)",
                 {{"t", {"a", "b", "c"}}},
                 {{"t", {"x", "y"}}}},
        HintCase{"INSERT INTO t (a) VALUES (1); SELECT x FROM t", {{"t", {"a"}}}},
        HintCase{"CREATE VIEW v AS SELECT a, b AS bb FROM s", {{"v", {"a", "bb"}}}},
        HintCase{"CREATE VIEW v AS SELECT a, b + 1 FROM s", {}},
        HintCase{"CREATE TABLE t AS SELECT a FROM s UNION SELECT b FROM r", {}},
        HintCase{"SELECT t1.a, c FROM t1 WHERE t1.z > 0", {}, {{"t1", {"a", "c", "z"}}}},
        HintCase{"SELECT a FROM t1 x WHERE x.q = 1 AND t1.w = 2", {}, {{"t1", {"a", "q"}}}},
        HintCase{"SELECT a FROM t1 JOIN t2 ON t1.k = t2.k", {}, {{"t1", {"a"}}}},
        HintCase{"SELECT s.a FROM (SELECT a FROM t) s", {}, {{"t", {"a"}}}},
        HintCase{"SELECT x FROM __result__", {}},
        // A scalar subquery's columns belong to its own tables, not to the outer ones.
        HintCase{"SELECT a, (SELECT max(b) FROM t2) FROM t1", {}, {{"t1", {"a"}}, {"t2", {"b"}}}},
        HintCase{"SELECT a FROM t1 WHERE EXISTS (SELECT 1 FROM t2 WHERE t2.c = t1.a)",
                 {},
                 {{"t1", {"a"}}, {"t2", {"c"}}}}));

TEST(ColumnHintKeys, ExplicitHintsKeepTheirCaseUnderSensitiveFoldingInferredOnesAreLowered) {
  parser::NormalizedAST ast =
      testing::parse_script("INSERT INTO Sales.Orders (a) VALUES (1); SELECT b FROM Sales.Items");
  auto run = testing::set_up(ast, CaseFolding::SENSITIVE);
  // The INSERT target goes straight to the key folding, which keeps its case here; the name of a
  // queried table is lower-cased before it gets there.
  EXPECT_EQ(run->column_hints.ordered, (Hints{{"Sales.Orders", {"a"}}}));
  EXPECT_EQ(run->column_hints.read, (Hints{{"sales.items", {"b"}}}));
}

TEST(TableIndex, TheFirstTableOfAFoldedBareNameKeepsItsDottedName) {
  parser::NormalizedAST ast = testing::parse_script(
      "CREATE TABLE db1.T (a int); CREATE TABLE db2.t (b int); "
      "CREATE TABLE Sales.Orders (c int)");
  auto run = testing::set_up(ast);
  // Both db1.T and db2.t fold to the bare key t, and the first keeps it; the second is reached by
  // its dotted key only.
  EXPECT_EQ(run->table_index,
            (std::map<std::string, std::string>{{"t", "db1.T"},
                                                {"db1.t", "db1.T"},
                                                {"db2.t", "db2.t"},
                                                {"orders", "Sales.Orders"},
                                                {"sales.orders", "Sales.Orders"}}));
  ASSERT_NE(run->effective_metadata, nullptr);
  EXPECT_NE(run->effective_metadata->get_columns("Orders", "Sales"), nullptr);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
