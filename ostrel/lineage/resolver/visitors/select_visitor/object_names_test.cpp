// How the names a query writes find their objects: field paths inside a column, names of four
// parts, one node per object however it is spelled, names that are no column of the table.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::expect_forms;
using testing::expect_pairs;
using testing::FormCase;
using testing::PairCase;

// A dotted path such as widget.asset.id has the shape of schema.table.column. Since FROM offers no
// such table, its first part is a column of the table that is there, and its last part names the
// output. The last string of each case is the misreading that must not appear.
TEST(ObjectNames, FieldPathsReadTheColumnOfTheFromTable) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"spark", "databricks", "hive", "duckdb", "trino", "presto"}) {
    cases.push_back({dialect,
                     "SELECT widget.asset.id FROM t",
                     {"t.widget -> __result__.id"},
                     "widget.asset.id -> __result__.id"});
    // Here the path starts with a source's alias: e stands for events, so payload is the column,
    // and user and name are fields in it.
    cases.push_back({dialect,
                     "SELECT e.payload.user.name FROM events e",
                     {"events.payload -> __result__.name"},
                     "e.payload.user.name -> __result__.name"});
  }
  // Declaring the column as a STRUCT must not change the reading. The CREATE TABLE comes first in
  // the script, so the SELECT's result table is expected as __result___2.
  for (const char* dialect : {"spark", "databricks", "duckdb"}) {
    cases.push_back({dialect,
                     "CREATE TABLE t (widget STRUCT(asset STRUCT(id INT))); "
                     "SELECT widget.asset.id FROM t",
                     {"t.widget -> __result___2.id"},
                     "widget.asset.id -> __result___2.id"});
  }
  // A schema-qualified table, or a derived source beside it, leaves the column its table's.
  for (const char* dialect : {"spark", "hive", "trino"}) {
    // Neither db nor src is spelled c, so c.f is field f of column c in db.src.
    cases.push_back({dialect,
                     "SELECT c.f AS a FROM db.src",
                     {"db.src.c -> __result__.a"},
                     "c.f -> __result__.a"});
  }
  // Behind a source's alias, a table's or a derived table's, the next part is the column.
  for (const char* dialect : {"spark", "trino", "clickhouse"}) {
    // The alias s is replaced by db.src and c is its column; taking db.src.c for a table with a
    // column g is the mistake ruled out here.
    cases.push_back({dialect,
                     "SELECT s.c.g AS b FROM db.src s",
                     {"db.src.c -> __result__.b"},
                     "db.src.c.g -> __result__.b"});
    // r is only the derived table's name for k, so the field path is followed through it to src.k.
    cases.push_back({dialect,
                     "SELECT t.r.f AS a FROM (SELECT k AS r FROM src) t",
                     {"src.k -> __result__.a"},
                     "t.r.f -> __result__.a"});
  }
  // The unnested source u must not draw c.f to itself, and u.x must still lead back to the array
  // column src.arr.
  cases.push_back({"trino",
                   "SELECT c.f AS a, u.x FROM src CROSS JOIN UNNEST(arr) AS u(x)",
                   {"src.c -> __result__.a", "src.arr -> __result__.x"},
                   "c.f -> __result__.a"});
  // ClickHouse's tuples and Redshift's SUPER values are fields of their column too.
  for (const char* dialect : {"clickhouse", "redshift"}) {
    cases.push_back(
        {dialect, "SELECT c.f AS a FROM src", {"src.c -> __result__.a"}, "c.f -> __result__.a"});
  }
  cases.push_back({"clickhouse",
                   "CREATE TABLE src (c Tuple(f Int32)) ENGINE = Memory; SELECT c.f AS a FROM src",
                   {"src.c -> __result___2.a"},
                   "c.f -> __result___2.a"});
  for (const char* dialect : {"spark", "databricks", "hive"}) {
    // item is a column of the view t, which resolve_lateral_view registers before the select list
    // is read. So item.sku is a field of t.item, and that column is fed by orders.items.
    cases.push_back({dialect,
                     "SELECT item.sku FROM orders o LATERAL VIEW explode(o.items) t AS item",
                     {"orders.items -> __result__.sku"},
                     "item.sku -> __result__.sku"});
  }
  expect_pairs(cases);
}

// The unwanted pair in each case is the same name with its server part lost. The table is read
// once through an alias and once by its bare name, and both must keep four parts.
TEST(ObjectNames, LongNamesKeepEveryPart) {
  expect_pairs({
      {"tsql",
       "SELECT c.id FROM srv1.salesdb.dbo.customers c",
       {"srv1.salesdb.dbo.customers.id -> __result__.id"},
       "salesdb.dbo.customers.id -> __result__.id"},
      {"tsql",
       "INSERT INTO t (id) SELECT id FROM srv1.salesdb.dbo.customers",
       {"srv1.salesdb.dbo.customers.id -> __insert_src__.id"},
       "salesdb.dbo.customers.id -> __insert_src__.id"},
  });
}

TEST(ObjectNames, OneObjectIsOneNodeHoweverItIsSpelled) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"oracle", "db2"}) {
    // The CREATE TABLE writes the name first, so its spelling HR.Employees names the node, and the
    // later hr.employees must find that node instead of making a second one.
    cases.push_back({dialect,
                     "CREATE TABLE HR.Employees (id INT); INSERT INTO x (id) SELECT id FROM "
                     "hr.employees",
                     {"HR.Employees.id -> __insert_src__.id"},
                     "hr.employees.id -> __insert_src__.id"});
  }
  for (const char* dialect : {"mysql", "tsql", "spark", "duckdb"}) {
    // The table's id depends on the dialect, as T-SQL puts a name without schema in dbo, so it is
    // computed instead of written out.
    const std::string tab2 = testing::table_id(dialect, "tab2");
    // Both spellings read one source column, but they remain two outputs; the second is expected
    // as COL1_2 to keep it apart from col1.
    cases.push_back({dialect,
                     "SELECT col1, COL1 FROM tab2",
                     {tab2 + ".col1 -> __result__.col1", tab2 + ".col1 -> __result__.COL1_2"},
                     tab2 + ".COL1 -> __result__.COL1_2"});
  }
  // The quoted name keeps its capitals, so folding it to mixedcase would read another column.
  cases.push_back({"postgres",
                   "SELECT \"MixedCase\" FROM t",
                   {"t.MixedCase -> __result__.MixedCase"},
                   "t.mixedcase -> __result__.MixedCase"});
  expect_pairs(cases);
}

// A name is written and read as its dialect reads it: a quoted name exactly where the dialect
// keeps case, any other folded.
TEST(ObjectNames, NamesReadAsTheirDialectReadsThem) {
  // Each case gives the pairs wanted, the pairs that must be absent and the ids that must not
  // exist as nodes. The first two run the same script with opposite results: T-SQL folds the
  // bracketed B, so dbo.v1.B must not exist, while Postgres keeps the quoted "B", so v1.b must not
  // exist.
  std::vector<FormCase> cases = {
      {"tsql",
       "CREATE VIEW v1 AS SELECT a AS [B] FROM src; CREATE VIEW v2 AS SELECT [B] AS m FROM v1",
       {"dbo.src.a -> dbo.v2.m"},
       {},
       {"dbo.v1.B"}},
      {"postgres",
       "CREATE VIEW v1 AS SELECT a AS \"B\" FROM src; CREATE VIEW v2 AS SELECT \"B\" AS m FROM v1",
       {"src.a -> v2.m", "src.a -> v1.B"},
       {},
       {"v1.b"}},
      // Where every name keeps its case, two spellings are two columns.
      {"clickhouse",
       "CREATE VIEW v1 AS SELECT a AS B FROM src; CREATE VIEW v2 AS SELECT b AS m FROM v1",
       {"src.a -> v1.B"},
       {"src.a -> v2.m"},
       {}},
      // A column assigned in another spelling is the column the script wrote.
      {"mysql",
       "INSERT INTO t (a) SELECT a FROM s; UPDATE T SET A = 1",
       {"__constants__.1 -> t.a", "s.a -> t.a"},
       {},
       {"T", "T.A", "t.A"}},
      {"tsql",
       "INSERT INTO dbo.T (a) SELECT a FROM s; INSERT INTO r (a) SELECT a FROM dbo.t",
       {"dbo.s.a -> dbo.r.a", "dbo.s.a -> dbo.T.a"},
       {},
       {"dbo.t", "dbo.t.a"}},
  };
  for (const char* dialect : {"postgres", "mysql", "spark", "oracle"}) {
    // Only the schema changes its spelling between the two statements. The lineage must pass
    // through db.t1 to r, and a node under DB would mean the chain had broken there.
    cases.push_back({dialect,
                     "CREATE TABLE db.t1 AS SELECT a FROM src; "
                     "INSERT INTO r (a) SELECT a FROM DB.t1",
                     {"src.a -> r.a"},
                     {},
                     {"DB.t1", "DB.t1.a"}});
  }
  // A table declared by its columns is the first spelling too, before any query reads it.
  for (const char* dialect : {"postgres", "mysql", "tsql"}) {
    // The dialect is a C string, so it is wrapped in std::string to compare the text and not the
    // pointers.
    const std::string schema = std::string(dialect) == "tsql" ? "dbo" : "db";
    // The script spells one table in three ways: db.T1 when it is declared, db.t1 when written and
    // DB.t1 when read. Only the declared spelling may name nodes.
    cases.push_back({dialect,
                     "CREATE TABLE " + schema + ".T1 (a INT); INSERT INTO " + schema +
                         ".t1 (a) SELECT a FROM src; INSERT INTO r (a) SELECT a FROM " +
                         text::upper(schema) + ".t1",
                     {schema + ".T1.a -> " + testing::table_id(dialect, "r") + ".a"},
                     {},
                     {schema + ".t1", schema + ".t1.a", text::upper(schema) + ".t1"}});
  }
  // The counterpart of the cases above: the quoted "Db" keeps its capital while the bare db does
  // not, so these are two schemas. The read stops at db.t1.a, and src.a must not reach r.a.
  cases.push_back({"postgres",
                   "CREATE TABLE \"Db\".t1 AS SELECT a FROM src; "
                   "INSERT INTO r (a) SELECT a FROM db.t1",
                   {"db.t1.a -> r.a"},
                   {"src.a -> r.a"},
                   {}});
  expect_forms(cases);
}

// A T-SQL name without schema is in dbo, and after USE in that database; temporary tables,
// table variables, CTEs and derived tables are no schema's.
TEST(ObjectNames, TSqlNamesTakeTheDefaultSchema) {
  // In the second script USE supplies the database: db..s leaves the schema empty and becomes
  // db.dbo.s, while sales.r keeps its own schema and becomes db.sales.r. The CTE and derived table
  // scripts check that no dbo.c or dbo.x appears, also when a DELETE goes through the CTE. In the
  // last script #t and @v are passed through, so dbo.s.a reaches dbo.r.a directly.
  expect_forms({
      {"tsql",
       "INSERT INTO t (a) SELECT a FROM s1; INSERT INTO [dbo].[r] (a) SELECT a FROM dbo.t; "
       "INSERT INTO q (a) SELECT a FROM DBO.[T]",
       {"dbo.s1.a -> dbo.t.a", "dbo.t.a -> dbo.r.a", "dbo.t.a -> dbo.q.a"},
       {},
       {"t", "t.a", "r", "DBO.T", "dbo.T"}},
      {"tsql",
       "USE db; INSERT INTO t (a) SELECT a FROM db..s; INSERT INTO sales.r (a) SELECT a FROM t",
       {"db.dbo.s.a -> db.dbo.t.a", "db.dbo.t.a -> db.sales.r.a"},
       {},
       {"db.t", "db.s"}},
      {"tsql",
       "WITH c AS (SELECT a FROM s) INSERT INTO r (a) SELECT x.a FROM c "
       "JOIN (SELECT a FROM u) x ON x.a = c.a",
       {"dbo.u.a -> dbo.r.a"},
       {},
       {"dbo.c", "dbo.c.a", "dbo.x", "dbo.x.a"}},
      {"tsql",
       "WITH c AS (SELECT id, ROW_NUMBER() OVER (ORDER BY id) rn FROM orders) "
       "DELETE FROM c WHERE rn > 1",
       {},
       {},
       {"dbo.c", "dbo.c.*"}},
      {"tsql",
       "SELECT a INTO #t FROM s; DECLARE @v TABLE (a INT); INSERT INTO @v (a) SELECT a FROM #t; "
       "INSERT INTO r (a) SELECT a FROM @v",
       {"dbo.s.a -> dbo.r.a"},
       {},
       {"dbo.#t", "dbo.@v"}},
  });
}

TEST(ObjectNames, GroupByAndHavingReadSelectAliases) {
  std::vector<PairCase> cases;
  for (const char* dialect : {"duckdb", "clickhouse", "mysql", "postgres"}) {
    cases.push_back({dialect,
                     "INSERT INTO r (k, c) SELECT upper(name) AS k, count(*) AS c FROM t "
                     "GROUP BY k HAVING c > 1",
                     {"t.name -> __insert_src__.k"},
                     "t.c -> __insert_src__.*"});
    cases.push_back({dialect,
                     "SELECT upper(name) AS k, count(*) AS c FROM t GROUP BY k HAVING c > 1",
                     {"t.name -> __result__.k"},
                     "t.k -> __result__.*"});
  }
  expect_pairs(cases);
}

// Both columns stand in one call over a declared table, so the known col1 shows that the lowered
// confidence falls on nope alone and not on the whole expression.
TEST(ObjectNames, AColumnTheDeclaredTableLacksIsFlaggedNotTrusted) {
  for (const char* dialect : {"postgres", "mysql"}) {
    SCOPED_TRACE(dialect);
    LineageGraph graph = testing::resolve_script(
        dialect, "CREATE TABLE t (col1 INT); SELECT greatest(col1, nope) AS g FROM t");
    const LineageNode* nope = nullptr;
    const LineageNode* col1 = nullptr;
    for (const LineageNode& node : graph.nodes) {
      if (node.id == "t.nope") nope = &node;
      if (node.id == "t.col1") col1 = &node;
    }
    // Both pointers are read below, so a missing node has to end the test here. That also skips
    // the dialects still to come; the trace names the one that failed.
    ASSERT_NE(nope, nullptr);
    ASSERT_NE(col1, nullptr);
    // The unknown column keeps its node, and only an upper bound is checked for its confidence,
    // whereas a declared column must have exactly 1.0.
    EXPECT_LT(nope->confidence, 0.5);
    EXPECT_DOUBLE_EQ(col1->confidence, 1.0);
    std::vector<std::string> messages;
    for (const ParseWarning& warning : graph.warnings) messages.push_back(warning.message);
    EXPECT_THAT(messages, ::testing::Contains(::testing::HasSubstr("'nope'")));
  }
}

TEST(ObjectNames, StarModifiersKeepExcludedColumnsOut) {
  // The tables are declared first so that the star has known columns to expand into.
  const std::string ddl =
      "CREATE TABLE users (id INT, name TEXT, ssn TEXT); "
      "CREATE TABLE users_safe (id INT, name TEXT); ";
  std::vector<PairCase> cases;
  for (const auto& [dialect, star] : std::vector<std::pair<std::string, std::string>>{
           {"duckdb", "* EXCLUDE (ssn)"},
           {"databricks", "* EXCEPT (ssn)"},
       }) {
    // The INSERT has no column list, so outputs meet target columns by position. Without ssn the
    // star gives id and name, which match the two columns of users_safe.
    cases.push_back({dialect,
                     ddl + "INSERT INTO users_safe SELECT " + star + " FROM users",
                     {"users.name -> users_safe.name"},
                     "users.ssn -> users_safe.name"});
  }
  for (const char* dialect : {"duckdb"}) {
    // REPLACE changes what feeds name but not its place or its neighbours: name reads users.name
    // through upper, and id is still passed on by itself.
    cases.push_back({dialect,
                     "CREATE TABLE users (id INT, name TEXT); "
                     "SELECT * REPLACE (upper(name) AS name) FROM users",
                     {"users.name -> __result___2.name", "users.id -> __result___2.id"},
                     "users.id -> __result___2.name"});
  }
  expect_pairs(cases);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
