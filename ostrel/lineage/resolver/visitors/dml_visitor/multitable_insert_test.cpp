/*
 * Pins the lineage edges drawn for Oracle's INSERT ALL and INSERT FIRST, compared as text such as
 * "src.c1 -> __multitable_insert_src__.c1 DIRECT". The statement's query fills one shared source
 * table, and the INTO branches read their columns from it, through a VALUES row or by position.
 * The last two tests skip the SQL run: one visits a statement stripped of its query, the other
 * calls infer_source_table directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using testing::edge_facts;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::StatementRun;
using ::testing::UnorderedElementsAreArray;

// The edges out of the shared source table.
std::vector<std::string> branch_facts(const StatementRun& run) {
  std::vector<std::string> out;
  for (const std::string& fact : edge_facts(run)) {
    // A FILTER fact is kept whatever its source, so an unexpected one fails the exact comparisons
    // below instead of being dropped here.
    if (fact.starts_with("__multitable_insert_src__.") ||
        fact.find(" FILTER") != std::string::npos) {
      out.push_back(fact);
    }
  }
  return out;
}

TEST(MultitableInsert, SourceColumnsFeedTargetsByPosition) {
  testing::register_grammars();
  StatementRun run("oracle");
  // Two ways to pick columns in one statement: t1 takes x and y through its VALUES row into a and
  // b, while t2 has no list and no VALUES and gets x, y and z under their own names.
  run.run("INSERT ALL INTO t1 (a, b) VALUES (x, y) INTO t2 SELECT x, y, z FROM src");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  EXPECT_THAT(branch_facts(run), UnorderedElementsAreArray({
                                     "__multitable_insert_src__.x -> t1.a DIRECT",
                                     "__multitable_insert_src__.y -> t1.b DIRECT",
                                     "__multitable_insert_src__.x -> t2.x DIRECT",
                                     "__multitable_insert_src__.y -> t2.y DIRECT",
                                     "__multitable_insert_src__.z -> t2.z DIRECT",
                                 }));
  // The VALUES row names what t1 gets: z is none of it.
  EXPECT_EQ(run.graph.get_node_by_fqn("t1.z"), nullptr);
  const LineageNode* written = run.graph.get_node_by_fqn("t1.a");
  ASSERT_NE(written, nullptr);
  EXPECT_DOUBLE_EQ(written->confidence, 0.8);
}

TEST(MultitableInsert, AllAndFirstGiveTheSameGraph) {
  const std::string branches = " WHEN x > 1 THEN INTO t1 ELSE INTO t2 SELECT x FROM src";
  testing::register_grammars();
  StatementRun all("oracle");
  all.run("INSERT ALL" + branches);
  testing::register_grammars();
  StatementRun first("oracle");
  first.run("INSERT FIRST" + branches);
  EXPECT_EQ(edge_facts(all), edge_facts(first));
  // The query names its column here, and the condition x > 1 leaves no FILTER edge; with the star
  // source further down, the conditions do.
  EXPECT_THAT(edge_facts(all), Not(Contains(::testing::HasSubstr("FILTER"))));
}

TEST(MultitableInsert, SecondStatementMapsItsOwnSourceColumns) {
  testing::register_grammars();
  StatementRun run("oracle");
  // Both statements use the same source table name, and both have a y. Pairing over the
  // accumulated x, y, w would feed p from x and q from y; pairing over the second query's own y, w
  // feeds p from y and q from w.
  run.run("INSERT ALL INTO t1 SELECT x, y FROM a; INSERT ALL INTO t2 (p, q) SELECT y, w FROM b");
  EXPECT_THAT(branch_facts(run), UnorderedElementsAreArray({
                                     "__multitable_insert_src__.x -> t1.x DIRECT",
                                     "__multitable_insert_src__.y -> t1.y DIRECT",
                                     "__multitable_insert_src__.y -> t2.p DIRECT",
                                     "__multitable_insert_src__.w -> t2.q DIRECT",
                                 }));
}

TEST(MultitableInsert, StarSourceInfersColumnsFromTheConditions) {
  testing::register_grammars();
  StatementRun run("oracle");
  // The star hides the column names, so c1 and c2 can be learned from the WHEN conditions alone.
  // They stand there as c2 then c1, the reverse of the order expected at the end.
  run.run("INSERT ALL WHEN c2 > 1 THEN INTO t1 WHEN c1 < 0 THEN INTO t2 SELECT * FROM src");
  std::vector<std::string> facts = edge_facts(run);
  EXPECT_THAT(facts, Contains("src.c1 -> __multitable_insert_src__.c1 DIRECT"));
  EXPECT_THAT(facts, Contains("src.c2 -> __multitable_insert_src__.c2 DIRECT"));
  EXPECT_THAT(facts, Contains("__multitable_insert_src__.* -> t1.* DIRECT"));
  EXPECT_THAT(facts, Contains("__multitable_insert_src__.* -> t2.* DIRECT"));
  EXPECT_THAT(facts, Contains(::testing::EndsWith("-> t1.* FILTER when c2 > 1")));
  EXPECT_THAT(facts, Contains(::testing::EndsWith("-> t2.* FILTER when c1 < 0")));
  // By position over the inferred names in code order: c1, then c2.
  EXPECT_THAT(facts, Contains("__multitable_insert_src__.c1 -> t1.c1 DIRECT"));
  EXPECT_THAT(facts, Contains("__multitable_insert_src__.c2 -> t2.c2 DIRECT"));
}

TEST(MultitableInsert, WithoutSourceNothingIsWritten) {
  testing::register_grammars();
  StatementRun run("oracle");
  sqlkit::ParseResult parsed = sqlkit::parse("INSERT ALL INTO t1 SELECT x FROM src", "oracle");
  sqlkit::Expr* statement = parsed.statements[0];
  // The query is taken out after parsing and the visitor is called on the altered tree, since
  // running the SQL text would bring the query back.
  statement->set(sqlkit::key::source, nullptr);
  run.visitor().visit(statement, run.root());
  EXPECT_THAT(edge_facts(run), IsEmpty());
  EXPECT_THAT(run.lineage.nodes, IsEmpty());
}

TEST(MultitableInsert, SourceTableIsTheFirstFromTable) {
  struct Case {
    std::string sql;
    std::string expected;
  };
  // The schema is dropped, db.src giving src, and the result is empty when FROM holds a subquery
  // or is absent.
  const std::vector<Case> cases = {
      {"SELECT * FROM db.src", "src"},
      {"SELECT * FROM (SELECT 1) q", ""},
      {"SELECT 1", ""},
  };
  for (const Case& c : cases) {
    sqlkit::ParseResult parsed = sqlkit::parse(c.sql, "oracle");
    EXPECT_EQ(DmlVisitor::infer_source_table(parsed.statements[0]), c.expected) << c.sql;
  }
  EXPECT_EQ(DmlVisitor::infer_source_table(nullptr), "");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
