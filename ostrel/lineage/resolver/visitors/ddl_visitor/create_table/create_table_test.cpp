/*
 * Runs CREATE TABLE scripts and checks the nodes, edges, relations and warnings they leave in the
 * graph. Statements in one string share a graph, which is how the tests for redefinition,
 * PARTITION OF, INHERITS and LIKE get an earlier table to work from. State that the SQL does not
 * set up, such as the default database or the composite types, is put into the run before it
 * starts. Expected JSON is compared as text, so the order of its keys matters too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_run_test.hpp"
#include "ostrel/lineage/resolver/visitors/ddl_visitor/ddl_visitor.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::column_names;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::node_of;
using ::testing::Not;
using testing::relations;
using testing::StatementRun;

TEST(CreateTable, ComputedColumnsAndNamedForeignKeys) {
  StatementRun run;
  run.run(
      "CREATE TABLE t (a INT, b INT, c INT AS (a + b), "
      "CONSTRAINT fk FOREIGN KEY (a) REFERENCES p (x))");
  EXPECT_THAT(run.warning_codes(), IsEmpty());
  // One edge for each column read, both with the whole expression as their text.
  EXPECT_THAT(run.edges(),
              ElementsAre("t.a -> t.c TRANSFORM [a + b]", "t.b -> t.c TRANSFORM [a + b]"));
  EXPECT_THAT(relations(run), ElementsAre("t.a -> p.x (fk)"));
  const Relation& relation = run.lineage.relations.at(0);
  EXPECT_EQ(relation.type, RelationType::FOREIGN_KEY);
  EXPECT_EQ(relation.metadata.dump(),
            R"({"source_table":"t","target_table":"p","constraint_name":"fk"})");
  EXPECT_EQ(node_of(run, "t.c").metadata.at("transform_expr"), "a + b");
  // The script never creates p, so the table and its column x exist only as placeholders made for
  // the foreign key.
  EXPECT_EQ(node_of(run, "p").metadata.at("_fk_stub"), true);
  EXPECT_EQ(node_of(run, "p.x").parent_id, "p");
  const LineageNode& a = node_of(run, "t.a");
  EXPECT_EQ(a.is_foreign_key, true);
  EXPECT_EQ(a.metadata.at("references").dump(), R"({"table":"p","column":"x","fqn":"p.x"})");
}

// c comes first, so its edge can appear only if expressions are resolved after the node of a has
// been added.
TEST(CreateTable, ComputedColumnsReadColumnsDeclaredLater) {
  StatementRun run;
  run.run("CREATE TABLE t (c INT AS (a * 2), a INT)");
  EXPECT_THAT(run.edges(), ElementsAre("t.a -> t.c TRANSFORM [a * 2]"));
}

TEST(CreateTable, ColumnDefinitionsCarryTheirFacts) {
  StatementRun run;
  // PRIMARY KEY (a) stands between c and d to show that a table constraint uses up no ordinal: d
  // is still 4.
  run.run(
      "CREATE TABLE shop.t (a INT NOT NULL PRIMARY KEY AUTO_INCREMENT, b VARCHAR(10) NULL "
      "DEFAULT 'x' COMMENT 'Customer id', c DECIMAL(10, 2), PRIMARY KEY (a), d INT UNIQUE, "
      "e BLOB CHARACTER SET utf8mb4 COLLATE utf8mb4_bin, f INT UNIQUE NULL, "
      "h TIMESTAMP DEFAULT CURRENT_TIMESTAMP)");
  struct Expected {
    const char* column;
    std::optional<std::string> data_type;
    // An unset value here requires the node's field to be unset as well, not false: c and e say
    // nothing about nulls.
    std::optional<bool> is_nullable;
    std::optional<int> ordinal;
  };
  for (const Expected& e :
       {Expected{"a", "INT", false, 1}, Expected{"b", "VARCHAR(10)", true, 2},
        Expected{"c", "DECIMAL(10, 2)", std::nullopt, 3}, Expected{"d", "INT", false, 4},
        Expected{"e", "BLOB", std::nullopt, 5}, Expected{"f", "INT", true, 6}}) {
    const LineageNode& node = node_of(run, std::string("shop.t.") + e.column);
    EXPECT_EQ(node.data_type, e.data_type) << e.column;
    EXPECT_EQ(node.is_nullable, e.is_nullable) << e.column;
    EXPECT_EQ(node.ordinal, e.ordinal) << e.column;
    EXPECT_EQ(node.table, "shop.t");
    EXPECT_EQ(node.schema_name, "shop");
  }
  const LineageNode& a = node_of(run, "shop.t.a");
  EXPECT_EQ(a.is_primary_key, true);
  // The column definition supplies auto_increment; primary_key is added by a later phase, since
  // add_column_definitions sets only the flag on the node.
  EXPECT_EQ(a.metadata.dump(), R"({"auto_increment":true,"primary_key":true})");
  const LineageNode& b = node_of(run, "shop.t.b");
  // A default is kept as SQL text with its quotes, while a comment loses them.
  EXPECT_EQ(b.default_value, "'x'");
  EXPECT_EQ(b.description, "Customer id");
  EXPECT_EQ(node_of(run, "shop.t.d").metadata.at("is_unique"), true);
  EXPECT_EQ(node_of(run, "shop.t.e").metadata.dump(),
            R"({"character_set":"utf8mb4","collation":"utf8mb4_bin"})");
  // The text is generated from the parsed tree, so CURRENT_TIMESTAMP comes back with parentheses
  // that the statement does not have.
  EXPECT_EQ(node_of(run, "shop.t.h").default_value, "CURRENT_TIMESTAMP()");
}

TEST(CreateTable, TableNodeTakesOptionsAndComment) {
  StatementRun run;
  // COMMENT ends up in the node's description and not in its metadata, and the number 100 is
  // stored as a string.
  run.run(
      "CREATE TABLE t (a INT) ENGINE=InnoDB AUTO_INCREMENT=100 DEFAULT CHARSET=utf8mb4 "
      "COMMENT='Orders'");
  const LineageNode& table = node_of(run, "t");
  EXPECT_EQ(table.type, NodeType::TABLE);
  EXPECT_EQ(table.description, "Orders");
  EXPECT_EQ(
      table.metadata.dump(),
      R"({"_from_ddl":true,"engine":"InnoDB","auto_increment":"100","character_set":"utf8mb4"})");
}

// The default database becomes part of the full name and fills the database field, but the node's
// name stays the bare t.
TEST(CreateTable, UnqualifiedTablesTakeTheDefaultDatabase) {
  StatementRun run;
  run.context.default_db = "sales";
  run.run("CREATE TABLE t (a INT)");
  const LineageNode& table = node_of(run, "sales.t");
  EXPECT_EQ(table.name, "t");
  EXPECT_EQ(table.database, "sales");
  EXPECT_EQ(table.schema_name, "");
  EXPECT_EQ(node_of(run, "sales.t.a").parent_id, "sales.t");
}

TEST(CreateTable, SecondDefinitionWarnsOnceUnlessFirstWasAPlaceholder) {
  struct Case {
    const char* sql;
    std::size_t warnings;
  };
  for (const Case& c : {
           // The first two scripts define t twice with columns and warn. In the third, p is first
           // seen as a foreign key placeholder; in the last, t is known only from a query, so its
           // CREATE TABLE is the first definition.
           Case{"CREATE TABLE t (a INT); CREATE TABLE t (a INT)", 1},
           Case{"CREATE TABLE t AS SELECT 1 AS a; CREATE TABLE t (a INT)", 1},
           Case{"CREATE TABLE c (id INT REFERENCES p (id)); CREATE TABLE p (id INT); "
                "CREATE TABLE p (id INT)",
                0},
           Case{"SELECT a FROM t; CREATE TABLE t (a INT)", 0},
       }) {
    StatementRun run;
    run.run(c.sql);
    EXPECT_EQ(run.lineage.warnings.size(), c.warnings) << c.sql;
    if (c.warnings == 0) continue;
    const ParseWarning& warning = run.lineage.warnings.at(0);
    EXPECT_EQ(warning.code, "LINEAGE");
    EXPECT_EQ(warning.severity, WarningSeverity::WARNING);
    EXPECT_EQ(warning.message,
              "Conflicting DDL: table 't' is defined more than once. The second definition may "
              "overwrite the first. Please verify the table structure manually.");
    // Defining the table again must not add a second node for the same column.
    EXPECT_THAT(column_names(run, "t"), ElementsAre("a"));
  }
}

// The second statement asks for a plain TABLE under the same name, yet the node keeps the type it
// was first given.
TEST(CreateTable, TemporaryTablesKeepTheirType) {
  StatementRun run;
  run.run("CREATE TEMPORARY TABLE tmp (a INT); CREATE TABLE tmp (a INT)");
  EXPECT_EQ(node_of(run, "tmp").type, NodeType::TEMP_TABLE);
}

TEST(CreateTable, TableLevelConstraintsMarkExistingColumns) {
  StatementRun run;
  // x in the primary key is not a column of t. It has to be skipped without creating a node, which
  // the last check of this test confirms.
  run.run(
      "CREATE TABLE t (a INT, b INT, cust_id INT, PRIMARY KEY (a, b, x), CONSTRAINT uq_ab UNIQUE "
      "(a, b), UNIQUE KEY uk_a (a), "
      "FOREIGN KEY (cust_id) REFERENCES shop.s (id), FOREIGN KEY (b) REFERENCES q, "
      "INDEX idx_a (a), KEY (b), INDEX idx_b (b), INDEX idx_sum ((a + cust_id)))");
  const LineageNode& a = node_of(run, "t.a");
  EXPECT_EQ(a.is_primary_key, true);
  EXPECT_EQ(a.is_nullable, false);
  EXPECT_EQ(a.metadata.at("unique_constraints").dump(), R"(["uq_ab","uk_a"])");
  // An index over an expression counts for each column it reads, so idx_sum appears on both a and
  // cust_id.
  EXPECT_EQ(a.metadata.at("indices").dump(), R"(["idx_a","idx_sum"])");
  // KEY (b) has no name and is listed as an empty string, in its place before idx_b.
  EXPECT_EQ(node_of(run, "t.b").metadata.at("indices").dump(), R"(["","idx_b"])");
  EXPECT_EQ(node_of(run, "t.cust_id").metadata.at("indices").dump(), R"(["idx_sum"])");
  const LineageNode& cust = node_of(run, "t.cust_id");
  EXPECT_EQ(cust.is_foreign_key, true);
  EXPECT_EQ(cust.metadata.at("references").dump(),
            R"({"table":"shop.s","column":"id","fqn":"shop.s.id"})");
  // The unnamed form makes no placeholders and pairs nothing without a referenced column list.
  EXPECT_THAT(relations(run), ElementsAre("t.cust_id -> shop.s.id"));
  // The foreign key names shop.s; a node under the bare s would mean that the qualifier was lost.
  EXPECT_EQ(run.graph.get_node_by_fqn("s"), nullptr);
  EXPECT_EQ(run.graph.get_node_by_fqn("t.x"), nullptr);
}

// A check written on a column is stored there as plain text, while a named one goes into the
// table's list together with its name.
TEST(CreateTable, ColumnAndNamedChecks) {
  StatementRun run("postgres");
  run.run("CREATE TABLE t (a INT CHECK (a <> 1), CONSTRAINT ck_pos CHECK (a > 0))");
  EXPECT_EQ(node_of(run, "t.a").metadata.at("check"), "a <> 1");
  EXPECT_EQ(node_of(run, "t").metadata.at("checks").dump(),
            R"([{"name":"ck_pos","expr":"a > 0"}])");
}

// Six constraints in the two statements name just two pairs: t.a -> p.x is stated four times,
// inline and at table level, and t.b -> p.y twice.
TEST(CreateTable, RepeatedConstraintsRecordOneRelation) {
  StatementRun run;
  run.run(
      "CREATE TABLE t (a INT REFERENCES p (x), b INT, CONSTRAINT fk FOREIGN KEY (b) "
      "REFERENCES p (y), FOREIGN KEY (a) REFERENCES p (x)); "
      "CREATE TABLE t (a INT REFERENCES p (x), b INT, CONSTRAINT fk FOREIGN KEY (b) "
      "REFERENCES p (y), FOREIGN KEY (a) REFERENCES p (x))");
  EXPECT_THAT(relations(run), ElementsAre("t.a -> p.x", "t.b -> p.y (fk)"));
}

TEST(CreateTable, PartitionOfCopiesTheParentsColumns) {
  StatementRun run("postgres");
  run.run(
      "CREATE TABLE p (id INT, d DATE) PARTITION BY RANGE (d); "
      "CREATE TABLE p_2024 PARTITION OF p FOR VALUES FROM ('2024-01-01') TO ('2025-01-01')");
  const LineageNode& partition = node_of(run, "p_2024");
  EXPECT_EQ(partition.metadata.at("partition_of"), "p");
  EXPECT_EQ(partition.metadata.at("partition_bound"), "FROM ('2024-01-01') TO ('2025-01-01')");
  EXPECT_EQ(partition.metadata.at("partition_by"), node_of(run, "p").metadata.at("partition_by"));
  // The parent's d is a partition key, but the copy in p_2024 must carry neither the flag nor the
  // metadata entry.
  EXPECT_EQ(node_of(run, "p.d").is_partition_key, true);
  EXPECT_THAT(column_names(run, "p_2024"), ElementsAre("id", "d"));
  const LineageNode& d = node_of(run, "p_2024.d");
  EXPECT_EQ(d.data_type, "DATE");
  EXPECT_FALSE(d.metadata.contains("partition_key"));
  // Accepts an unset flag as well as false.
  EXPECT_NE(d.is_partition_key, true);
}

TEST(CreateTable, InheritsCopiesColumnsTheTableDoesNotDeclare) {
  StatementRun run("postgres");
  run.run(
      "CREATE TABLE p1 (id INT, x TEXT); CREATE TABLE p2 (id BIGINT, y INT); "
      "CREATE TABLE c (x INT) INHERITS (p1, p2, p3)");
  EXPECT_EQ(node_of(run, "c").metadata.at("inherits_from").dump(), R"(["p1","p2","p3"])");
  // The table's own column comes first, then the inherited ones in the order of the parents.
  EXPECT_THAT(column_names(run, "c"), ElementsAre("x", "id", "y"));
  EXPECT_EQ(node_of(run, "c.x").data_type, "INT");
  // Both p1 and p2 have an id; the parent listed first wins, so the type is INT and not BIGINT. In
  // the same way, c.x above keeps its declared INT over the TEXT of p1.
  EXPECT_EQ(node_of(run, "c.id").data_type, "INT");
  EXPECT_EQ(node_of(run, "c.id").ordinal, std::nullopt);
  // p3 is never created, but being named as a parent gives it a table node.
  EXPECT_EQ(node_of(run, "p3").type, NodeType::TABLE);
}

TEST(CreateTable, LikeCopiesColumnsAndTheirLineage) {
  StatementRun run("postgres");
  run.run(
      "CREATE TABLE s (a INT, b INT GENERATED ALWAYS AS (a * 2) STORED); "
      "CREATE TABLE t (LIKE s INCLUDING ALL)");
  EXPECT_THAT(column_names(run, "t"), ElementsAre("a", "b"));
  // The lineage is rebuilt between the columns of t itself, not drawn from those of s.
  EXPECT_THAT(run.edges(), Contains("t.a -> t.b TRANSFORM [a * 2]"));
  const LineageNode& b = node_of(run, "t.b");
  EXPECT_EQ(b.metadata.at("transform_expr"), "a * 2");
  EXPECT_EQ(b.ordinal, std::nullopt);
}

TEST(CreateTable, LikeFindsSourcesDeclaredUnderAQualifier) {
  for (const char* sql :
       {"CREATE TABLE db.s (a INT, b INT AS (a + 1)); CREATE TABLE t (LIKE db.s)",
        "USE db; CREATE TABLE s (a INT, b INT AS (a + 1)); CREATE TABLE t LIKE s"}) {
    StatementRun run;
    run.run(sql);
    // After USE db the new table may be filed under db.t, while the first script creates plain t;
    // the checks follow whichever node exists.
    std::string target = run.graph.get_node_by_fqn("db.t") != nullptr ? "db.t" : "t";
    EXPECT_THAT(column_names(run, target), ElementsAre("a", "b")) << sql;
    EXPECT_THAT(run.edges(), Contains(target + ".a -> " + target + ".b TRANSFORM [a + 1]")) << sql;
  }
}

TEST(CreateTable, LikeByFqnTakesTheSourcesOptions) {
  StatementRun run;
  // The LIKE is repeated to show that copying again leaves a single column a.
  run.run("CREATE TABLE s (a INT) ENGINE=MyISAM; CREATE TABLE t LIKE s; CREATE TABLE t LIKE s");
  EXPECT_EQ(node_of(run, "t").metadata.at("engine"), "MyISAM");
  EXPECT_THAT(column_names(run, "t"), ElementsAre("a"));
}

TEST(CreateTable, NewTableIsASourceOfTheScope) {
  StatementRun run;
  run.run("CREATE TABLE shop.t (a INT)");
  // The scope knows the table by its last name, although it was created as shop.t; the full name
  // is in fqn.
  const TableSource* source = run.root().get_table("t");
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->fqn, "shop.t");
  EXPECT_TRUE(source->is_physical);
  EXPECT_FALSE(source->is_direct_reference);
  EXPECT_TRUE(source->columns.empty());
}

TEST(CreateTable, CompositeTypedColumnsGetFields) {
  StatementRun run("postgres");
  // Type names are entered in lower case because add_composite_fields lower-cases the column's
  // type before it looks it up.
  run.graph.composite_type_fields["address_t"] = {"street", "city"};
  run.graph.composite_type_dtypes["address_t"] = {{"street", "VARCHAR(50)"}, {"city", ""}};
  run.graph.composite_type_element["addr_list"] = "address_t";
  run.run("CREATE TABLE t (home ADDRESS_T, past addr_list)");
  // home has the composite type itself, past reaches it through the element entry; both must end
  // with the same fields. The empty type recorded for city has to come out as unset.
  for (const char* column : {"t.home", "t.past"}) {
    const LineageNode& street = node_of(run, std::string(column) + ".street");
    EXPECT_EQ(street.type, NodeType::FIELD);
    EXPECT_EQ(street.table, column);
    EXPECT_EQ(street.parent_id, "t");
    EXPECT_EQ(street.data_type, "VARCHAR(50)");
    EXPECT_EQ(node_of(run, std::string(column) + ".city").data_type, std::nullopt);
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
