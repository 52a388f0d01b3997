/*
 * Checks how an INSERT's target is read and which lineage edges its CTEs and DEFAULT VALUES give.
 * The unwrap tests parse a single statement and hand it straight to the DML visitor, so no edges
 * are involved. The other tests mostly run a whole script through StatementRun and compare edges
 * written as text, such as "c.x -> __insert_src__.x DIRECT". Settings such as the table index, the
 * default database or declared columns have to be in place before the statement that depends on
 * them is read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/dml_visitor/dml_visitor.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::resolver {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::StatementRun;

InsertTarget target_of(StatementRun& run, std::string_view sql, std::string_view dialect) {
  sqlkit::ParseResult parsed = sqlkit::parse(sql, dialect, sqlkit::ErrorLevel::RAISE);
  // The returned target holds pointers into the parsed tree, and callers read them after this
  // function ends (columns[1]->name()). Keeping the arenas in a static list holds those nodes
  // alive for the rest of the process.
  static std::vector<std::shared_ptr<sqlkit::Arena>> kept;
  kept.push_back(parsed.arena);
  return run.visitor().dml_visitor().unwrap_insert_target(*parsed.statements[0]);
}

// Columns as a CREATE TABLE of the script declares them, with their defaults.
void declare_columns(
    StatementRun& run, const std::string& table,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& columns) {
  run.graph.add_node({.type = NodeType::TABLE,
                      .name = table,
                      .fqn = table,
                      .table = table,
                      .metadata = Json{{"_from_ddl", true}}});
  // Incremented before use, so the first declared column gets ordinal 1.
  int ordinal = 0;
  for (const auto& [name, default_value] : columns) {
    run.graph.add_node({.type = NodeType::COLUMN,
                        .name = name,
                        .fqn = table + "." + name,
                        .table = table,
                        .parent_id = table,
                        .default_value = default_value,
                        .ordinal = ++ordinal});
  }
}

// Partition names are kept apart from the column list: (dt, hr) goes to partition_keys and (a, b)
// to columns, which is why the size is 2 and not 4.
TEST(InsertTargetUnwrap, TableColumnsPartitionsAndAlias) {
  StatementRun run("hive");
  InsertTarget partitioned =
      target_of(run, "INSERT INTO TABLE db.t PARTITION (dt, hr) (a, b) SELECT 1, 2", "hive");
  EXPECT_EQ(partitioned.table_fqn, "db.t");
  ASSERT_EQ(partitioned.columns.size(), 2u);
  EXPECT_EQ(partitioned.columns[1]->name(), "b");
  EXPECT_EQ(partitioned.partition_keys, (std::set<std::string>{"dt", "hr"}));

  StatementRun postgres("postgres");
  InsertTarget aliased = target_of(postgres, "INSERT INTO t AS x (a) VALUES (1)", "postgres");
  EXPECT_EQ(aliased.table_fqn, "t");
  EXPECT_EQ(aliased.alias, "x");
  EXPECT_TRUE(aliased.partition_keys.empty());
}

// An unqualified name is looked up in the index regardless of case, so ORDERS becomes
// sales.orders, while s.orders already has its qualifier and is left as written.
TEST(InsertTargetUnwrap, NamesFollowTheRunsDefaultDatabaseAndIndex) {
  StatementRun run;
  run.visitor().dml_visitor().table_index =
      std::make_shared<const TableIndex>(TableIndex{{"orders", "sales.orders"}});
  EXPECT_EQ(target_of(run, "INSERT INTO ORDERS VALUES (1)", "mysql").table_fqn, "sales.orders");
  EXPECT_EQ(target_of(run, "INSERT INTO s.orders VALUES (1)", "mysql").table_fqn, "s.orders");
  // Set after the first two checks on purpose: from here the default database wins over the index
  // entry for the same name, giving app.orders instead of sales.orders.
  run.context.default_db = "app";
  EXPECT_EQ(target_of(run, "INSERT INTO orders VALUES (1)", "mysql").table_fqn, "app.orders");
}

// The part after "@" belongs to the table's identity, so employees@remote and a local employees do
// not fall together.
TEST(InsertTargetUnwrap, OracleDatabaseLinkStaysInTheName) {
  StatementRun run("oracle");
  EXPECT_EQ(target_of(run, "INSERT INTO employees@remote (a) VALUES (1)", "customoracle").table_fqn,
            "employees@remote");
}

// Runs once DELETE resolves with its RETURNING clause.
TEST(InsertCtes, DISABLED_DataModifyingCteExposesItsReturnedColumns) {
  StatementRun run("postgres");
  run.run("WITH d AS (DELETE FROM t RETURNING id) INSERT INTO log SELECT id FROM d");
  EXPECT_THAT(run.edges(), Contains("__returning__.id -> d.id DIRECT"));
  EXPECT_THAT(run.edges(), Contains("d.id -> __insert_src__.id DIRECT"));
  // The edge has to carry the kind of the CTE's own body, not that of the INSERT around it.
  for (const LineageEdge& edge : run.lineage.edges) {
    if (edge.target_id == "__returning__.id") {
      EXPECT_EQ(edge.metadata.value("statement_type", ""), "DELETE");
    }
  }
}

// The first statement already produces a returned column named id. The CTE in the second one must
// still pick up its own body's RETURNING id, although a column of that name was there before.
TEST(InsertCtes, InsertBodyCarriesReturnedColumnsAlsoWhenReturnedBefore) {
  StatementRun run("postgres");
  run.run(
      "INSERT INTO a (id) VALUES (1) RETURNING id;"
      "WITH c AS (INSERT INTO b (id) VALUES (2) RETURNING id) INSERT INTO log SELECT c.id FROM c");
  EXPECT_THAT(run.edges(), Contains("__returning__.id -> c.id DIRECT"));
  EXPECT_THAT(run.edges(), Contains("c.id -> __insert_src__.id DIRECT"));
  // The constant 2 is written just once in the script, inside the CTE body, so an edge that starts
  // from it identifies the body's own write.
  const LineageEdge* body_edge = nullptr;
  for (const LineageEdge& edge : run.lineage.edges) {
    if (edge.source_id == "__constants__.2") body_edge = &edge;
  }
  ASSERT_NE(body_edge, nullptr);
  EXPECT_EQ(body_edge->metadata.value("statement_type", ""), "INSERT");
}

// A CTE's column list names its outputs by position, as far as the list reaches.
TEST(InsertCtes, ColumnListNamesTheOutputsByPosition) {
  // The list of c covers both outputs. The list of d covers the first alone, so a is renamed to x
  // while b keeps its own name.
  StatementRun run;
  run.run(
      "INSERT INTO t1 WITH c (x, y) AS (SELECT a, b FROM s) SELECT x, y FROM c;"
      "INSERT INTO t2 WITH d (x) AS (SELECT a, b FROM s) SELECT x, b FROM d");
  EXPECT_THAT(run.edges(), Contains("s.a -> c.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("c.x -> __insert_src__.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("s.a -> d.x DIRECT"));
  EXPECT_THAT(run.edges(), Contains("s.b -> d.b DIRECT"));
  // The listed name replaces the output's own name; a leftover d.a would mean that the column was
  // added twice.
  EXPECT_EQ(run.graph.get_node_by_fqn("d.a"), nullptr);
}

TEST(InsertCtes, StatementKindIsRestoredAfterABodyThatFails) {
  StatementRun run;
  // The additional key shows that the whole metadata object comes back, not just the statement
  // type.
  run.graph.statement_meta = Json{{"statement_type", "INSERT"}, {"extra", 1}};
  sqlkit::ParseResult parsed =
      sqlkit::parse("WITH c AS (SELECT a FROM s) INSERT INTO t SELECT a FROM c", "custommysql",
                    sqlkit::ErrorLevel::RAISE);
  run.context.statement_depth = kMaxStatementDepth;  // the body's query gives up at once
  EXPECT_ANY_THROW(run.visitor().dml_visitor().visit_insert(*parsed.statements[0], run.root()));
  EXPECT_EQ(run.graph.statement_meta, (Json{{"statement_type", "INSERT"}, {"extra", 1}}));
}

// A declared default is read as a constant of its own, so a is fed by 0. Column b is declared
// without one and falls back to the DEFAULT keyword.
TEST(InsertDefaultValues, KnownColumnsReadTheirDefaults) {
  StatementRun run;
  declare_columns(run, "t", {{"a", "0"}, {"b", std::nullopt}});
  run.run("INSERT INTO t DEFAULT VALUES");
  EXPECT_THAT(run.edges(), Contains("__constants__.0 -> t.a DIRECT"));
  EXPECT_THAT(run.edges(), Contains("__constants__.DEFAULT -> t.b DIRECT"));
}

// With no columns known, one edge into t.* stands for the whole row. ElementsAre also rules out
// further edges to made-up columns.
TEST(InsertDefaultValues, UnknownColumnsGiveTheWholeRow) {
  StatementRun run("postgres");
  run.run("INSERT INTO t DEFAULT VALUES");
  EXPECT_THAT(run.edges(), ElementsAre("__constants__.DEFAULT -> t.* DIRECT"));
  const LineageNode* table = run.graph.get_node_by_fqn("t");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->type, NodeType::TABLE);
}

// The "#" stays in the node's fqn, and the node's type says that the table is temporary.
TEST(InsertDefaultValues, TemporaryTargetIsATempTable) {
  StatementRun run("tsql");
  run.run("INSERT INTO #tmp DEFAULT VALUES");
  const LineageNode* table = run.graph.get_node_by_fqn("#tmp");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->type, NodeType::TEMP_TABLE);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
