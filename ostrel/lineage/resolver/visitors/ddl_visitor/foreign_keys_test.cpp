/*
 * Runs CREATE TABLE scripts through StatementRun and checks what their foreign keys leave in the
 * graph: relations rendered as text, stub marks, and the references metadata of the referencing
 * column. A fresh run for each script keeps nodes and relations of one case from satisfying
 * another. Metadata is compared as dumped JSON where the order of its keys and its null values
 * matter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::node_of;
using testing::relations;
using testing::StatementRun;

TEST(ForeignKeys, NamedConstraintsPairColumnsAndMakePlaceholders) {
  struct Case {
    const char* script;
    std::vector<std::string> relations;
  };
  // The second case pairs a with x and drops b, which has no partner. The third names no target
  // column, so the relation ends at p itself. In the fourth, zz is no column of t, which yields no
  // relation.
  for (const Case& c : {
           Case{
               "CREATE TABLE t (a INT, b INT, CONSTRAINT f FOREIGN KEY (a, b) REFERENCES p (x, y))",
               {"t.a -> p.x (f)", "t.b -> p.y (f)"}},
           Case{"CREATE TABLE t (a INT, b INT, CONSTRAINT f FOREIGN KEY (a, b) REFERENCES p (x))",
                {"t.a -> p.x (f)"}},
           Case{"CREATE TABLE t (a INT, CONSTRAINT f FOREIGN KEY (a) REFERENCES p)",
                {"t.a -> p (f)"}},
           Case{"CREATE TABLE t (a INT, CONSTRAINT f FOREIGN KEY (zz) REFERENCES p (x))", {}},
           Case{"CREATE TABLE t (a INT, CONSTRAINT f FOREIGN KEY (a) REFERENCES p (x), "
                "CONSTRAINT g FOREIGN KEY (a) REFERENCES q (y))",
                {"t.a -> p.x (f)", "t.a -> q.y (g)"}},
       }) {
    StatementRun run;
    run.run(c.script);
    EXPECT_THAT(run.warning_codes(), IsEmpty()) << c.script;
    EXPECT_EQ(relations(run), c.relations) << c.script;
    // Holds for the zz case too: the stub for p is made before the referencing column is looked
    // up.
    EXPECT_EQ(node_of(run, "p").metadata.at("_fk_stub"), true) << c.script;
  }
}

// Both constraints sit on t.a, and the metadata has room for one target, so the entry for g
// replaces the one for f.
TEST(ForeignKeys, ReferencesRecordTheLastConstraint) {
  StatementRun run;
  run.run(
      "CREATE TABLE t (a INT, CONSTRAINT f FOREIGN KEY (a) REFERENCES p, "
      "CONSTRAINT g FOREIGN KEY (a) REFERENCES sales.q (y))");
  EXPECT_EQ(node_of(run, "t.a").metadata.at("references").dump(),
            R"({"table":"sales.q","column":"y","fqn":"sales.q.y"})");
  // Constraint f lists no column of p, so no column placeholder may be invented for it.
  EXPECT_EQ(run.graph.get_node_by_fqn("p.x"), nullptr);
  EXPECT_EQ(node_of(run, "sales.q.y").table, "sales.q");
}

// Here p is declared before t refers to it, so its node keeps the declared type and gets no stub
// mark.
TEST(ForeignKeys, DeclaredTargetsAreReused) {
  StatementRun run;
  run.run(
      "CREATE TABLE p (x INT); CREATE TABLE t (a INT, CONSTRAINT f FOREIGN KEY (a) REFERENCES p "
      "(x))");
  EXPECT_FALSE(node_of(run, "p").metadata.contains("_fk_stub"));
  EXPECT_EQ(node_of(run, "p.x").data_type, "INT");
  EXPECT_THAT(relations(run), ElementsAre("t.a -> p.x (f)"));
}

TEST(ForeignKeys, ColumnLevelReferencesKeepTheNameAsWritten) {
  StatementRun run;
  run.run(
      "CREATE TABLE t (cust_id INT REFERENCES shop.customers (id), other INT REFERENCES "
      "customers)");
  EXPECT_THAT(relations(run),
              ElementsAre("t.cust_id -> shop.customers.id", "t.other -> customers"));
  // With no column named, the column is a JSON null and the fqn is that of the table.
  EXPECT_EQ(node_of(run, "t.other").metadata.at("references").dump(),
            R"({"table":"customers","column":null,"fqn":"customers"})");
  // shop.customers and customers are two separate stubs: a reference without a schema is not
  // matched to the qualified table of the same last name.
  const LineageNode& qualified = node_of(run, "shop.customers");
  EXPECT_EQ(qualified.metadata.at("_fk_stub"), true);
  EXPECT_EQ(qualified.name, "customers");
  EXPECT_EQ(qualified.schema_name, "shop");
  EXPECT_EQ(node_of(run, "customers").metadata.at("_fk_stub"), true);
  // An unnamed constraint leaves the constraint_name key out instead of storing an empty string.
  EXPECT_EQ(run.lineage.relations.at(0).metadata.dump(),
            R"({"source_table":"t","target_table":"shop.customers"})");
}

}  // namespace
}  // namespace ostrel::lineage::resolver
