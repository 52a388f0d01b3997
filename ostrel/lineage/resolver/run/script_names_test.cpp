// Whole scripts whose lineage depends on how names are read: the run's case folding, the
// script's own DDL as it stands at each statement, qualified and temporary names, and the
// sources of data-changing statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"

namespace ostrel::lineage::resolver {
namespace {

LineageGraph resolve(std::string_view sql, std::string_view dialect) {
  // Each call uses a new resolver and passes it nothing but the parsed script, so cases share no
  // resolver state and column names can come only from the script itself.
  return LineageResolver().resolve(parser::get_default_registry()->parse(sql, dialect));
}

// "source -> target TYPE", with "on_trigger" after edges marked as trigger code.
std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    std::string line =
        edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
    // An edge without the "execution" key reads as the empty string and gets no suffix, so
    // ordinary edges need no marking in the expected lists.
    if (edge.metadata.value("execution", "") == "on_trigger") line += " on_trigger";
    lines.push_back(line);
  }
  return lines;
}

// One script and the complete list of edge lines it must give. The name only labels a failure.
struct Case {
  std::string name;
  std::string dialect;
  std::string sql;
  std::vector<std::string> edges;
};

void expect_edges(const std::vector<Case>& cases) {
  for (const Case& test : cases) {
    // The vectors are compared whole: a missing, extra or repeated edge fails, and so does a
    // changed order. EXPECT rather than ASSERT lets the remaining cases run after a failure.
    EXPECT_EQ(edge_lines(resolve(test.sql, test.dialect)), test.edges)
        << test.name << " (" << test.dialect << ")";
  }
}

// The table is declared as HR.EMPLOYEES but read as bare EMPLOYEES, so the star expands only if
// the lookup gets past both the missing schema and the run's folding. EMP_COPY is never declared
// and takes its column names from the source.
constexpr const char* kDeclaredUpperCase =
    "CREATE TABLE HR.EMPLOYEES (ID NUMBER, NAME VARCHAR2(10)); "
    "INSERT INTO EMP_COPY SELECT * FROM EMPLOYEES;";

TEST(ScriptNames, ADeclaredTableIsFoundUnderEveryFoldingOfTheRun) {
  // The ids keep the script's upper-case spelling even for postgres, which folds unquoted names to
  // lower case: folding serves to match names, not to rewrite them in the graph.
  const std::vector<std::string> declared = {
      "HR.EMPLOYEES.ID -> __insert_src__.ID DIRECT",
      "HR.EMPLOYEES.NAME -> __insert_src__.NAME DIRECT",
      "__insert_src__.ID -> EMP_COPY.ID DIRECT",
      "__insert_src__.NAME -> EMP_COPY.NAME DIRECT",
  };
  std::vector<Case> cases;
  for (const char* dialect : {"oracle", "db2", "dameng", "clickhouse", "postgres"}) {
    cases.push_back({"declared upper-case table", dialect, kDeclaredUpperCase, declared});
  }
  // The lower-case twin must give lower-case ids, which shows that the spelling follows the script
  // and not a fixed case.
  cases.push_back(
      {"the same script in lower case",
       "postgres",
       "create table hr.employees (id numeric, name varchar(10)); "
       "insert into emp_copy select * from employees;",
       {"hr.employees.id -> __insert_src__.id DIRECT",
        "hr.employees.name -> __insert_src__.name DIRECT",
        "__insert_src__.id -> emp_copy.id DIRECT", "__insert_src__.name -> emp_copy.name DIRECT"}});
  // The column hints are filed and found under the same folding.
  cases.push_back({"names from an earlier column list",
                   "oracle",
                   "INSERT INTO T (A, B) SELECT X, Y FROM S; INSERT INTO T SELECT P, Q FROM R;",
                   {"S.X -> __insert_src__.X DIRECT", "S.Y -> __insert_src__.Y DIRECT",
                    "__insert_src__.X -> T.A DIRECT", "__insert_src__.Y -> T.B DIRECT",
                    "R.P -> __insert_src__:2.P DIRECT", "R.Q -> __insert_src__:2.Q DIRECT",
                    "__insert_src__:2.P -> T.A DIRECT", "__insert_src__:2.Q -> T.B DIRECT"}});
  // In the last case T has no CREATE TABLE. Its second INSERT names no columns, so it takes A and
  // B from the first one's list and pairs them by position: P goes to A, Q to B. The second source
  // is numbered, __insert_src__:2, so that the two statements' columns stay apart.
  expect_edges(cases);
}

TEST(ScriptNames, EachStatementSeesTheDeclaredTableAsTheDdlBeforeItLeftIt) {
  // The statement loop sets the run's statement position before each visit, and the same star
  // gives different columns as the DDL advances. In the first case it reads a and b, then only a2
  // after the rename and the drop; the rename leaves a RENAME edge, the drop none. In the last
  // case t is read before its CREATE, so the first declaration stands in: a is found, but c, added
  // later still, is not.
  expect_edges({
      {"rename and drop after a read",
       "postgres",
       "CREATE TABLE t (a INT, b INT); INSERT INTO u SELECT * FROM t; "
       "ALTER TABLE t RENAME COLUMN a TO a2; ALTER TABLE t DROP COLUMN b; "
       "INSERT INTO w SELECT * FROM t;",
       {"t.a -> __insert_src__.a DIRECT", "t.b -> __insert_src__.b DIRECT",
        "__insert_src__.a -> u.a DIRECT", "__insert_src__.b -> u.b DIRECT", "t.a -> t.a2 RENAME",
        "t.a2 -> __insert_src__:2.a2 DIRECT", "__insert_src__:2.a2 -> w.a2 DIRECT"}},
      {"a column added later is not read before",
       "postgres",
       "CREATE TABLE t (a INT); INSERT INTO u SELECT * FROM t; ALTER TABLE t ADD COLUMN c INT; "
       "INSERT INTO w SELECT * FROM t;",
       {"t.a -> __insert_src__.a DIRECT", "__insert_src__.a -> u.a DIRECT",
        "t.a -> __insert_src__:2.a DIRECT", "t.c -> __insert_src__:2.c DIRECT",
        "__insert_src__:2.a -> w.a DIRECT", "__insert_src__:2.c -> w.c DIRECT"}},
      {"a table declared later keeps its first declaration",
       "postgres",
       "INSERT INTO u SELECT * FROM t; CREATE TABLE t (a INT); ALTER TABLE t ADD COLUMN c INT;",
       {"t.a -> __insert_src__.a DIRECT", "__insert_src__.a -> u.a DIRECT"}},
  });
}

// Set-up makes dbo the default schema for tsql, which is why src and tgt appear as dbo.src and
// dbo.tgt while #t stays bare. Both temporary table cases expect the same edges: the declared
// table `other` has columns of the same names and must not attract the reads of #t.
TEST(ScriptNames, DataChangingStatementsReadDerivedTablesAliasesAndTemporaryTables) {
  // The permanent tables are dbo's, the temporary one no schema's.
  const std::vector<std::string> kThroughTemporaryTable = {
      "dbo.src.id -> #t.id DIRECT",
      "dbo.src.total -> #t.total DIRECT",
      "#t.id -> __insert_src__.id DIRECT",
      "#t.total -> __insert_src__.total DIRECT",
      "__insert_src__.id -> dbo.tgt.id DIRECT",
      "__insert_src__.total -> dbo.tgt.total DIRECT",
  };
  // Aliases must resolve to the real table, so t becomes tgt and f becomes dbo.fact_inventory.
  // WHERE columns of UPDATE and DELETE give FILTER edges to tgt.*, whereas the MERGE cases expect
  // no edge for their ON condition. RETURNING b, a INTO x links only b to p.x, since x takes the
  // first item. In the mysql cases on_trigger must end with the trigger's own statement; the
  // INSERT that follows is plain and still gets the unnumbered __insert_src__, because the
  // trigger's VALUES insert used none.
  expect_edges({
      {"UPDATE FROM a derived table",
       "postgres",
       "UPDATE tgt t SET name = s.name FROM (SELECT id, name FROM src) s WHERE t.id = s.id",
       {"src.id -> s.id DIRECT", "src.name -> s.name DIRECT", "s.name -> tgt.name DIRECT",
        "s.id -> tgt.* FILTER", "tgt.id -> tgt.* FILTER"}},
      {"DELETE USING a derived table",
       "postgres",
       "DELETE FROM tgt USING (SELECT id FROM src) s WHERE tgt.id = s.id",
       {"src.id -> s.id DIRECT", "s.id -> tgt.* FILTER", "tgt.id -> tgt.* FILTER"}},
      {"MERGE USING a derived table",
       "postgres",
       "MERGE INTO tgt t USING (SELECT id, name FROM src) s ON t.id = s.id "
       "WHEN MATCHED THEN UPDATE SET name = s.name",
       {"src.id -> s.id DIRECT", "src.name -> s.name DIRECT", "s.name -> tgt.name DIRECT"}},
      {"MERGE USING a CTE",
       "postgres",
       "WITH s AS (SELECT id, name FROM src) MERGE INTO tgt t USING s ON t.id = s.id "
       "WHEN MATCHED THEN UPDATE SET name = s.name",
       {"src.id -> s.id DIRECT", "src.name -> s.name DIRECT", "s.name -> tgt.name DIRECT"}},
      {"T-SQL UPDATE of a FROM alias",
       "tsql",
       "UPDATE f SET f.stock = x.qty FROM dbo.fact_inventory f JOIN dbo.stage x ON f.id = x.id",
       {"dbo.fact_inventory.id -> dbo.stage.id JOIN",
        "dbo.stage.qty -> dbo.fact_inventory.stock DIRECT"}},
      {"T-SQL temporary table between two statements", "tsql",
       "SELECT id, total INTO #t FROM src; INSERT INTO tgt SELECT id, total FROM #t;",
       kThroughTemporaryTable},
      {"a temporary table's columns are not another declared table's", "tsql",
       "CREATE TABLE other (id INT, total INT); SELECT id, total INTO #t FROM src; "
       "INSERT INTO tgt SELECT id, total FROM #t;",
       kThroughTemporaryTable},
      // The grammar reads one INTO target; it takes the first item, not the first name.
      {"RETURNING INTO by position",
       "oracle",
       "CREATE OR REPLACE PROCEDURE p AS x NUMBER; BEGIN "
       "INSERT INTO t (a, b) VALUES (1, 2) RETURNING b, a INTO x; END;",
       {"__constants__.1 -> t.a DIRECT", "__constants__.2 -> t.b DIRECT",
        "t.b -> __returning__.b DIRECT", "t.a -> __returning__.a DIRECT",
        "__returning__.b -> p.x DIRECT"}},
      {"a statement after a single-statement trigger",
       "mysql",
       "CREATE TRIGGER trg AFTER INSERT ON orders FOR EACH ROW INSERT INTO audit (id) VALUES "
       "(NEW.id); INSERT INTO t2 (a) SELECT a FROM t1;",
       {"orders -> trg TRIGGER on_trigger", "orders.id -> trg.__new_id DIRECT on_trigger",
        "trg.__new_id -> audit.id DIRECT on_trigger", "t1.a -> __insert_src__.a DIRECT",
        "__insert_src__.a -> t2.a DIRECT"}},
      {"a routine appended after a trigger",
       "mysql",
       "CREATE TRIGGER trg AFTER INSERT ON orders FOR EACH ROW INSERT INTO audit (id) VALUES "
       "(NEW.id); CREATE PROCEDURE p() BEGIN INSERT INTO t3 (a) SELECT a FROM t1; END;",
       {"orders -> trg TRIGGER on_trigger", "orders.id -> trg.__new_id DIRECT on_trigger",
        "trg.__new_id -> audit.id DIRECT on_trigger", "t1.a -> __insert_src__.a DIRECT",
        "__insert_src__.a -> t3.a DIRECT"}},
  });
}

TEST(ScriptNames, QualifiedNamesUseAndComputedColumns) {
  // Each column the expression reads gives its own edge to c, so a + b yields two. The same list
  // serves CREATE and ALTER in both dialects, as where the column is generated must not change its
  // lineage.
  const std::vector<std::string> kComputedC = {"t.a -> t.c TRANSFORM", "t.b -> t.c TRANSFORM"};
  // For USE db1.schema1 the statement loop stores both parts as the default database, so bare
  // orders becomes db1.schema1.orders; keeping only the last part would lose db1.
  expect_edges({
      {"USE of two parts",
       "trino",
       "USE db1.schema1; INSERT INTO t2 SELECT id FROM orders;",
       {"db1.schema1.orders.id -> __insert_src__.id DIRECT",
        "__insert_src__.id -> db1.schema1.t2.id DIRECT"}},
      {"generated column in CREATE TABLE", "postgres",
       "CREATE TABLE t (a INT, b INT, c INT GENERATED ALWAYS AS (a + b))", kComputedC},
      {"generated column in CREATE TABLE", "mysql",
       "CREATE TABLE t (a INT, b INT, c INT GENERATED ALWAYS AS (a + b))", kComputedC},
      {"generated column added by ALTER", "postgres",
       "CREATE TABLE t (a INT, b INT); ALTER TABLE t ADD COLUMN c INT GENERATED ALWAYS AS (a + b)",
       kComputedC},
      {"generated column added by ALTER", "mysql",
       "CREATE TABLE t (a INT, b INT); ALTER TABLE t ADD COLUMN c INT GENERATED ALWAYS AS (a + b)",
       kComputedC},
  });
}

// "DATABASE x/SCHEMA y/TABLE z" for every object of the explorer tree.
void collect_paths(const std::vector<MetadataTreeNode>& level, const std::string& above,
                   std::vector<std::string>& paths) {
  for (const MetadataTreeNode& node : level) {
    // Columns are left out, along with anything below them.
    if (node.type == "COLUMN") continue;
    std::string path =
        above.empty() ? node.type + " " + node.name : above + "/" + node.type + " " + node.name;
    // Containers only lengthen the prefix and are not recorded themselves, so a schema without
    // objects leaves no path.
    if (node.type != "DATABASE" && node.type != "SCHEMA" && node.type != "SERVER") {
      paths.push_back(path);
    }
    // Goes depth first with the path built so far, so the result lists objects in the order of the
    // tree.
    collect_paths(node.children, path, paths);
  }
}

TEST(ScriptNames, TwoPartNamesAreSchemaAndTableWhereverTheyComeFrom) {
  LineageGraph graph =
      resolve("CREATE TABLE sales.orders (id INT); SELECT * FROM sales.items;", "postgres");
  std::vector<std::string> paths;
  collect_paths(graph.metadata_tree, "", paths);
  // orders comes from a CREATE and items only from a SELECT, yet both must sit under one sales
  // schema. items is expected first although the script names it second, so the tree does not
  // follow script order. No database is named, hence (default).
  EXPECT_EQ(paths, (std::vector<std::string>{"DATABASE (default)/SCHEMA sales/TABLE items",
                                             "DATABASE (default)/SCHEMA sales/TABLE orders"}));

  // One foreign key is written on its column and the other as a table constraint, so both forms
  // are checked for keeping the dw schema.
  LineageGraph keyed = resolve(
      "CREATE TABLE fact (customer_id INT REFERENCES dw.dim_customer(id), region_id INT, "
      "FOREIGN KEY (region_id) REFERENCES dw.dim_region(id));",
      "postgres");
  std::vector<std::string> relations;
  for (const Relation& relation : keyed.relations) {
    relations.push_back(relation.source_id + " -> " + relation.target_id);
  }
  EXPECT_EQ(relations, (std::vector<std::string>{"fact.customer_id -> dw.dim_customer.id",
                                                 "fact.region_id -> dw.dim_region.id"}));
  for (const LineageNode& node : keyed.nodes) {
    // Correct relations alone would not show a second node filed without its schema, such as
    // dim_customer.id beside dw.dim_customer.id.
    EXPECT_FALSE(node.fqn.starts_with("dim_")) << node.fqn;
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
