/*
 * Runs ALTER, RENAME TABLE, LOAD DATA, COPY and SET statements over a lineage graph and checks the
 * nodes, edges, metadata and search path they leave. A test makes a StatementRun for one dialect,
 * seeds it by hand or with earlier statements, runs the SQL and compares edges as text such as
 * "t.a -> u.a RENAME". Results pile up in the run's graph, so the order of statements within a
 * test matters, while nothing carries over to another run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql.hpp"
#include "ostrel/lineage/resolver/visitors/statement_run_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::StatementRun;
using Edges = std::vector<std::string>;

class AlterTest : public ::testing::Test {
 protected:
  // gtest calls this before every test, so registering the dialect has to tolerate repetition
  // within one process.
  void SetUp() override { parser::dialects::register_postgresql_dialect(); }

  // The table goes in first because the column names it as parent_id. The table string is used
  // whole as the fqn, so "db.public.orders" with "id" gives the column db.public.orders.id.
  static LineageNode& column(StatementRun& run, const std::string& table, const std::string& name) {
    run.graph.add_node({.type = NodeType::TABLE, .name = table, .fqn = table, .table = table});
    return run.graph.add_node(
        {.name = name, .fqn = table + "." + name, .table = table, .parent_id = table});
  }
  static const Json& meta(StatementRun& run, const std::string& fqn) {
    // Static, because the function returns a reference that must outlive the call. A missing node
    // records a failure, and the test then reads this empty object instead of a null pointer.
    static const Json absent = Json::object();
    const LineageNode* node = run.graph.get_node_by_fqn(fqn);
    EXPECT_NE(node, nullptr) << fqn;
    return node == nullptr ? absent : node->metadata.json();
  }
};

TEST_F(AlterTest, TableRenameKeepsHistoryAndHandsColumnLineageToTheNewTable) {
  StatementRun run("mysql");
  column(run, "t", "a");
  column(run, "x", "v");
  column(run, "y", "b");
  run.graph.add_edge({.source_id = "x.v", .target_id = "t.a"});
  run.graph.add_edge({.source_id = "t.a",
                      .target_id = "y.b",
                      .type = EdgeType::TRANSFORM,
                      .transform_expr = "a * 2",
                      .sql_start = 4,
                      .condition = "c > 1"});
  run.run("ALTER TABLE t RENAME TO u");

  // The edge into t.a stays with the old column as history, while the edge out of it now starts at
  // u.a. RENAME edges join old and new at both table and column level.
  EXPECT_EQ(run.edges(), (Edges{"x.v -> t.a DIRECT", "t -> u RENAME", "t.a -> u.a RENAME",
                                "u.a -> y.b TRANSFORM [a * 2]"}));
  // The old column's renamed_to names the new table, "u", not the new column "u.a".
  for (const char* old_fqn : {"t", "t.a"}) {
    EXPECT_EQ(meta(run, old_fqn).value("status", ""), "renamed") << old_fqn;
    EXPECT_EQ(meta(run, old_fqn).value("renamed_to", ""), "u") << old_fqn;
  }
  // The status that retires t.a must not be carried over to the column replacing it.
  EXPECT_FALSE(meta(run, "u.a").contains("status"));
  const LineageEdge* moved = run.graph.edges_into("y.b").front();
  EXPECT_EQ(moved->condition, "c > 1");  // the moved edge keeps what it said
  EXPECT_EQ(moved->sql_start, 4);
}

TEST_F(AlterTest, RenameTargetsAndLaterActionsFollowTheNewName) {
  struct Case {
    std::string sql;
    std::string default_db;
    std::string created;
  };
  // A default database outranks the old table's schema: renaming s.t to t2 gives s.t2 without one
  // and shop.t2 with "shop". In the third case the added column must land on t2, and in the last
  // the second pair of the list must be renamed too.
  const Case cases[] = {
      // An unqualified new name stays beside the old one.
      {"ALTER TABLE s.t RENAME TO t2", "", "s.t2"},
      {"ALTER TABLE s.t RENAME TO t2", "shop", "shop.t2"},
      {"ALTER TABLE t RENAME TO t2, ADD COLUMN c INT", "", "t2.c"},
      {"RENAME TABLE a TO b, c TO d", "", "d"},
  };
  for (const Case& test : cases) {
    StatementRun run("mysql");
    run.context.default_db = test.default_db;
    run.run(test.sql);
    EXPECT_NE(run.graph.get_node_by_fqn(test.created), nullptr) << test.sql;
  }
}

TEST_F(AlterTest, ColumnActionsKeepHistoryOnTheColumn) {
  StatementRun run("mysql");
  run.run("ALTER TABLE t ADD COLUMN a INT, ADD COLUMN b INT, ADD COLUMN d INT, ADD COLUMN e INT");
  // This reference is read again after the next run adds nodes, so the test relies on the graph
  // keeping node addresses stable.
  LineageNode& d = *run.graph.get_node_by_fqn("t.d");
  // Set by hand so that the MODIFY below, which states no default, can be seen to clear it.
  d.default_value = "1";
  run.run(
      "ALTER TABLE t ADD COLUMN c INT AS (a + b), MODIFY COLUMN d BIGINT COMMENT 'note',"
      " CHANGE COLUMN e f INT, DROP COLUMN a");
  EXPECT_EQ(d.metadata.value("status", ""), "modified");
  EXPECT_EQ(d.data_type, "BIGINT");
  EXPECT_EQ(d.description, "note");
  EXPECT_FALSE(d.default_value.has_value());
  EXPECT_EQ(meta(run, "t.c").value("transform_expr", ""), "a + b");
  EXPECT_EQ(meta(run, "t.e").value("renamed_to", ""), "f");
  EXPECT_EQ(meta(run, "t.a").value("status", ""), "dropped");
  // The dropped column's computed edge is kept but superseded.
  for (const LineageEdge* edge : run.graph.edges_into("t.c")) {
    // Column c is computed from a and b, so dropping a marks only the edge from t.a; the edge from
    // t.b must show no status.
    EXPECT_EQ(edge->metadata.value("status", ""), edge->source_id == "t.a" ? "superseded" : "")
        << edge->source_id;
  }
  EXPECT_TRUE(run.graph.has_edge("t.e", "t.f", "RENAME"));
}

TEST_F(AlterTest, DropNotNullKeepsTheDefaultThatOnlyDropDefaultClears) {
  StatementRun run("postgres");
  run.run(
      "ALTER TABLE t ALTER COLUMN x SET DEFAULT 'n/a'; ALTER TABLE t ALTER COLUMN x DROP NOT NULL");
  LineageNode& x = *run.graph.get_node_by_fqn("t.x");
  // The default is kept as SQL text, quotes included.
  EXPECT_EQ(x.default_value, "'n/a'");
  EXPECT_EQ(x.is_nullable, true);
  run.run("ALTER TABLE t ALTER COLUMN x DROP DEFAULT");
  EXPECT_FALSE(x.default_value.has_value());
  EXPECT_EQ(x.metadata.value("status", ""), "altered");
}

TEST_F(AlterTest, NamedForeignKeyIsRecordedAndDroppedByItsName) {
  StatementRun run("mysql");
  run.run(
      "ALTER TABLE o ADD COLUMN id INT, ADD COLUMN cid INT;"
      "ALTER TABLE o ADD CONSTRAINT fk_c FOREIGN KEY (cid) REFERENCES c (id);"
      "ALTER TABLE o DROP FOREIGN KEY fk_c");
  // An assertion that stops the test, since front() on an empty vector is undefined. The count of
  // one also shows that the drop marks the recorded relation and neither erases it nor adds
  // another.
  ASSERT_EQ(run.lineage.relations.size(), 1u);
  const Relation& relation = run.lineage.relations.front();
  EXPECT_EQ(relation.source_id, "o.cid");
  EXPECT_EQ(relation.target_id, "c.id");
  EXPECT_EQ(relation.metadata.value("constraint_name", ""), "fk_c");
  EXPECT_EQ(relation.metadata.value("status", ""), "dropped");
  EXPECT_EQ(meta(run, "o.cid").value("fk_status", ""), "dropped");
}

TEST_F(AlterTest, SchemaMoveKeepsTheDatabasePartAndEdgeIds) {
  StatementRun run("postgres");
  column(run, "db.public.orders", "id");
  // This name begins with the text "db.public.orders", so it catches a move that matches names by
  // bare prefix.
  column(run, "db.public.orders_archive", "id");
  LineageEdge& edge = run.graph.add_edge({.source_id = "db.public.orders.id", .target_id = "x"});
  // Taken before the move, as the edge's source changes to db.sales.orders.id but its id must not.
  const std::string id = run.graph.edge_id(edge);
  run.run("ALTER TABLE db.public.orders SET SCHEMA sales", "custompostgres");
  // Unlike a rename, a schema move leaves no node under the old name; previous_schema holds that
  // name in full.
  EXPECT_EQ(run.graph.get_node_by_fqn("db.public.orders"), nullptr);
  ASSERT_NE(run.graph.get_node_by_fqn("db.sales.orders.id"), nullptr);
  EXPECT_EQ(meta(run, "db.sales.orders").value("previous_schema", ""), "db.public.orders");
  EXPECT_EQ(run.edges(), (Edges{"db.sales.orders.id -> x DIRECT"}));
  EXPECT_EQ(run.graph.edge_id(run.lineage.edges.front()), id);
  EXPECT_NE(run.graph.get_node_by_fqn("db.public.orders_archive.id"), nullptr);
}

TEST_F(AlterTest, LoadDataFeedsColumnsDirectlyAndThroughVariables) {
  StatementRun run("mysql");
  run.run("LOAD DATA INFILE '/d/x.csv' INTO TABLE t (a, @v) SET b = @v * 2");
  // Fields count from 1. The second one reaches b by way of the variable, and the literal 2 in the
  // expression is a source of its own.
  EXPECT_EQ(run.edges(),
            (Edges{"/d/x.csv._col1 -> t.a DIRECT", "/d/x.csv._col2 -> __variables__.v DIRECT",
                   "__variables__.v -> t.b TRANSFORM [@v * 2]",
                   "__constants__.2 -> t.b TRANSFORM [@v * 2]"}));
  EXPECT_EQ(run.graph.get_node_by_fqn("/d/x.csv")->type, NodeType::FILE);
}

TEST_F(AlterTest, CopyReadsItsColumnListNotItsOptionsAndExportsOnlyItsQuery) {
  StatementRun run("postgres");
  run.run(
      "COPY t (a, b) FROM '/f.csv' WITH (FORMAT csv, HEADER);"
      "SELECT z FROM old;"
      "COPY (SELECT a FROM s) TO '/o.csv';"
      "COPY t TO PROGRAM 'gzip > /tmp/o.gz'",
      "custompostgres");
  EXPECT_EQ(run.graph.get_node_by_fqn("t.csv"), nullptr);
  Edges edges = run.edges();
  for (const char* expected : {"/f.csv._col1 -> t.a DIRECT", "/f.csv._col2 -> t.b DIRECT",
                               "__result__.a -> /o.csv DIRECT"}) {
    EXPECT_NE(std::find(edges.begin(), edges.end(), expected), edges.end()) << expected;
  }
  // The plain SELECT left z in the same result table before the export ran, so z must not be taken
  // for part of the exported query.
  EXPECT_EQ(std::find(edges.begin(), edges.end(), "__result__.z -> /o.csv DIRECT"), edges.end());
}

TEST_F(AlterTest, SearchPathFromEitherFormOfSet) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"SET search_path TO sales, public", {"sales", "public"}},
      {"SET search_path TO sales", {"sales"}},
      {"SET search_path = ''", {""}},
      {"SET work_mem = '64MB'", {"public"}},
  };
  for (const auto& [sql, path] : cases) {
    StatementRun run("postgres");
    // The grammar turns a list of schemas into a CREATE of kind SET SEARCH_PATH, which reaches
    // the SET handling through CREATE; a single schema stays a SET.
    sqlkit::ParseResult parsed = sqlkit::parse(sql, "custompostgres", sqlkit::ErrorLevel::WARN);
    // Hands the parsed statement straight to visit_set, so both tree shapes are tested there
    // without going through visit_create.
    run.visitor().visit_set(*parsed.statements.at(0), run.root());
    EXPECT_EQ(run.graph.schema_search_path, path) << sql;
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
