// Query forms of analytical code that used to lose their lineage: pivots, parenthesised joins,
// parametric aggregates, method calls on columns, pipeline tables, view options and upserts.
// Each row is a whole script: the flows it must hold, and the flows and nodes it must not.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/visitors/lineage_pairs_test.hpp"

namespace ostrel::lineage::resolver {
namespace {

using testing::expect_forms;
using testing::FormCase;

// A pivot makes one output per IN value, fed by the aggregated column, and passes the grouping
// column through. In the first row `sum(v)` feeds both `a` and `b`, while `c` feeds only `c`. The
// column after FOR merely selects the output, so no flow is expected from it.
TEST(AnalyticalForms, PivotsKeepTheirSourcesAndOnlyTheirOutputs) {
  // The declared tables have a spare column `z`, which shows that the GROUP BY narrows what passes
  // through: `pv.z` must not exist although the star covers `t`. In the T-SQL rows the flow
  // crosses both the pivot alias and the derived table to reach the purchasing table. Neither
  // alias may remain as a node, and IN value 252 gives no view column because the select list
  // leaves it out.
  expect_forms({
      {"duckdb",
       "PIVOT t ON y IN ('a', 'b') USING sum(v) GROUP BY c",
       {"t.v -> __result__.a", "t.v -> __result__.b", "t.c -> __result__.c"},
       {"t.c -> __result__.a"},
       {}},
      {"duckdb",
       "CREATE TABLE t (c INT, y TEXT, v INT, z INT); "
       "CREATE VIEW pv AS PIVOT t ON y IN ('a', 'b') USING sum(v) AS total GROUP BY c",
       {"t.v -> pv.a_total", "t.v -> pv.b_total", "t.c -> pv.c"},
       {},
       {"pv.z", "pv.v"}},
      // The GROUP BY inside the clause names the columns that pass through.
      {"duckdb",
       "CREATE TABLE t (c INT, y TEXT, v INT, z INT); "
       "CREATE VIEW pv AS SELECT * FROM t PIVOT (sum(v) FOR y IN ('a', 'b') GROUP BY c)",
       {"t.c -> pv.c", "t.v -> pv.a", "t.v -> pv.b"},
       {},
       {"pv.z"}},
      {"tsql",
       "CREATE VIEW dbo.v AS SELECT VendorID, [250] AS Emp1, [251] AS Emp2 FROM (SELECT "
       "PurchaseOrderID, EmployeeID, VendorID FROM Purchasing.PurchaseOrderHeader) p PIVOT "
       "(COUNT(PurchaseOrderID) FOR EmployeeID IN ([250], [251], [252])) AS pvt ORDER BY "
       "pvt.VendorID",
       {"Purchasing.PurchaseOrderHeader.VendorID -> dbo.v.vendorid",
        "Purchasing.PurchaseOrderHeader.PurchaseOrderID -> dbo.v.emp1",
        "Purchasing.PurchaseOrderHeader.PurchaseOrderID -> dbo.v.emp2"},
       {"Purchasing.PurchaseOrderHeader.VendorID -> dbo.v.emp1"},
       {"pvt", "pvt.VendorID", "dbo.v.252", "p.Emp1", "p.purchaseorderid"}},
      // The derived table's alias is also the alias of the table inside it.
      {"tsql",
       "CREATE VIEW dbo.v AS SELECT p.VendorID, [250] AS Emp1 FROM (SELECT p.PurchaseOrderID, "
       "p.EmployeeID, p.VendorID FROM Purchasing.PurchaseOrderHeader p) p PIVOT "
       "(COUNT(PurchaseOrderID) FOR EmployeeID IN ([250])) AS pvt",
       {"Purchasing.PurchaseOrderHeader.VendorID -> dbo.v.vendorid",
        "Purchasing.PurchaseOrderHeader.PurchaseOrderID -> dbo.v.emp1"},
       {},
       {"p.VendorID", "p.EmployeeID"}},
  });
}

// Two statements' pivot steps and returned rows are each their own.
TEST(AnalyticalForms, GeneratedStepsBelongToTheirStatement) {
  // Both pivots read the same table and use the same IN value, so steps told apart by table and
  // value alone would merge and `t.v` would leak into `p2.a`. The T-SQL row does the same with
  // `inserted`: three statements use that name, and each log table must receive just the source of
  // its own statement, `s1.x` for `log1` and not for `log2`.
  expect_forms({
      {"duckdb",
       "CREATE VIEW p1 AS SELECT * FROM t PIVOT (sum(v) FOR y IN ('a')); "
       "CREATE VIEW p2 AS SELECT * FROM t PIVOT (sum(w) FOR y IN ('a'))",
       {"t.v -> p1.a", "t.w -> p2.a"},
       {"t.v -> p2.a", "t.w -> p1.a"},
       {}},
      {"tsql",
       "INSERT INTO a (x) OUTPUT inserted.x INTO log1 (x) SELECT x FROM s1; "
       "INSERT INTO b (x) OUTPUT inserted.x INTO log2 (x) SELECT x FROM s2; "
       "UPDATE c SET x = s3.x OUTPUT inserted.x INTO log3 (x) FROM s3",
       {"dbo.s1.x -> dbo.log1.x", "dbo.s2.x -> dbo.log2.x", "dbo.s3.x -> dbo.log3.x"},
       {"dbo.s1.x -> dbo.log2.x", "dbo.s2.x -> dbo.log1.x", "dbo.s2.x -> dbo.log3.x"},
       {}},
  });
}

// Each row puts a name where a simpler reading would take it for something else: a table inside
// parentheses, a column in a second argument list, or a column standing before a method call or a
// path.
TEST(AnalyticalForms, SourcesInsideParenthesesOrCallsFlow) {
  // In `quantileExact(0.5)(x)` the first parentheses hold the level and the second the column, so
  // `x` is the source. In T-SQL, `payload.value(...)` is a method on the column `payload`, not a
  // function in a schema of that name. `nodes` yields rows whose column `c` still comes from
  // `payload`, so `n.c.value` must reach `dbo.docs.payload` too. In Databricks, what follows the
  // colon is a path inside `details`, so the flow starts at `details` itself.
  expect_forms({
      {"trino",
       "CREATE TABLE r AS SELECT a.x, b.y FROM ((SELECT id, x FROM t1) a FULL JOIN "
       "(SELECT id, y FROM t2) b ON a.id = b.id)",
       {"t1.x -> r.x", "t2.y -> r.y"},
       {"t1.x -> r.y"},
       {}},
      {"clickhouse",
       "CREATE TABLE r ENGINE = Memory AS SELECT quantileExact(0.5)(x) AS m, "
       "quantiles(0.5, 0.9)(y) AS qs, quantile(0.9)(z) AS q9 FROM t",
       {"t.x -> r.m", "t.y -> r.qs", "t.z -> r.q9"},
       {"t.x -> r.qs"},
       {}},
      {"tsql",
       "INSERT INTO r (amt, doc, n) SELECT d.payload.value('(/a)[1]', 'money'), "
       "payload.query('/b'), n.c.value('.', 'int') FROM docs d "
       "CROSS APPLY d.payload.nodes('/a/b') AS n(c)",
       {"dbo.docs.payload -> dbo.r.amt", "dbo.docs.payload -> dbo.r.doc",
        "dbo.docs.payload -> dbo.r.n"},
       {},
       {}},
      {"databricks",
       "CREATE TABLE r AS SELECT e.details:a::string AS a, details:b.c AS bc FROM events e",
       {"events.details -> r.a", "events.details -> r.bc"},
       {},
       {}},
  });
}

// Parentheses without an alias around joins make no derived table: the aliases inside are the
// clause's, however deep, wherever the nest stands.
TEST(AnalyticalForms, JoinNestsAreTheClausesOwnSources) {
  // Join conditions show up as flows as well, from the left operand to the right: `z.k = x.k`
  // gives `tc.k -> ta.k`, and `w.k = y.k` gives `td.k -> tb.k`. These prove that the aliases
  // inside the nest are resolved in the ON clauses and not just in the select list. An alias that
  // stayed unresolved would appear as a node such as `x.a` or `y.k`, which the last list rules
  // out.
  expect_forms({
      // The form PostgreSQL's dump writes for every view of three or more tables.
      {"postgres",
       "CREATE VIEW v AS SELECT x.a, y.b, z.c FROM (((ta x JOIN tb y ON ((x.k = y.k))) "
       "JOIN tc z ON ((z.k = x.k))))",
       {"ta.a -> v.a", "tb.b -> v.b", "tc.c -> v.c", "tc.k -> ta.k"},
       {"tb.b -> v.a"},
       {"x", "x.a", "v.a_2"}},
      {"postgres",
       "CREATE TABLE r AS SELECT x.a, w.d FROM ((ta x JOIN tb y ON x.k = y.k)) "
       "JOIN td w ON w.k = y.k",
       {"ta.a -> r.a", "td.d -> r.d", "td.k -> tb.k"},
       {},
       {"x.a", "y.k"}},
      {"mysql",
       "INSERT INTO r (a, c) SELECT x.a, z.c FROM ta x JOIN (tb y JOIN tc z ON z.k = y.k) "
       "ON y.k = x.k",
       {"ta.a -> r.a", "tc.c -> r.c", "tc.k -> tb.k", "tb.k -> ta.k"},
       {},
       {"z.c", "y.k"}},
      // T-SQL's right-nested joins: the inner join's source is joined before the outer ON.
      {"tsql",
       "INSERT INTO r (a, c) SELECT x.a, z.c FROM ta x JOIN tb y JOIN tc z ON z.k = y.k "
       "ON y.k = x.k",
       {"dbo.ta.a -> dbo.r.a", "dbo.tc.c -> dbo.r.c", "dbo.tc.k -> dbo.tb.k"},
       {},
       {"z.c", "z.k"}},
  });
}

// An ASOF join's sides both reach the result, as an inner join's do.
TEST(AnalyticalForms, AsofJoinsReadBothSides) {
  // The equality on `k` is expected as the flow `a.k -> b.k`. USING has no operands to read, so
  // its columns are paired by name from the left table to the right, giving `a.t -> b.t`. The
  // ClickHouse row puts LEFT between ASOF and JOIN, and the right side's `y` must still arrive.
  expect_forms({
      {"duckdb",
       "CREATE TABLE r AS SELECT a.x, b.y FROM a ASOF JOIN b ON a.k = b.k AND a.t >= b.t",
       {"a.x -> r.x", "b.y -> r.y", "a.k -> b.k"},
       {"a.x -> r.y"},
       {}},
      {"duckdb",
       "CREATE TABLE r AS SELECT a.x, b.y FROM a ASOF JOIN b USING (k, t)",
       {"a.x -> r.x", "b.y -> r.y", "a.t -> b.t"},
       {},
       {}},
      {"clickhouse",
       "CREATE TABLE r ENGINE = Memory AS SELECT a.x, b.y FROM a ASOF LEFT JOIN b "
       "ON a.k = b.k AND a.t >= b.t",
       {"a.x -> r.x", "b.y -> r.y"},
       {"a.x -> r.y"},
       {}},
  });
}

// Values nested in a column come out of that column: a composite's field, an array of rows,
// a JSON document's declared columns, a SUPER array navigated by a join.
TEST(AnalyticalForms, NestedValuesReadTheirColumn) {
  // In PostgreSQL `(c).f` is field `f` of column `c`, so a node `c.f` would mean the column was
  // taken for a table. Ordinality columns are counters made by the engine: `u.n` and `jt.rn` have
  // no source, although their siblings come from the array or document. In Redshift `c.arr` after
  // FROM starts at the alias `c`, so it means `src.arr` and not a table `arr` in a schema `c`.
  // Selecting the bare alias `q` takes the whole element, hence `src.arr3 -> r.q`.
  expect_forms({
      {"postgres",
       "CREATE TABLE r AS SELECT (c).f AS a, (s.c).g AS b FROM src s",
       {"src.c -> r.a", "src.c -> r.b"},
       {},
       {"c.f", "src.c.f", "s.c"}},
      {"trino",
       "CREATE TABLE r AS SELECT u.sku, u.qty, u.n FROM src CROSS JOIN UNNEST(items) "
       "WITH ORDINALITY AS u(sku, qty, n)",
       {"src.items -> r.sku", "src.items -> r.qty"},
       {"src.items -> r.n"},
       {"u.ordinality"}},
      {"oracle",
       "CREATE TABLE r AS SELECT jt.a, jt.b FROM src s, JSON_TABLE(s.doc, '$' COLUMNS (a NUMBER "
       "PATH '$.a', NESTED PATH '$.n[*]' COLUMNS (b VARCHAR2(10) PATH '$.b'))) jt",
       {"src.doc -> r.a", "src.doc -> r.b"},
       {},
       {"__func__.J_S_O_N_TABLE", "jt.j_s_o_n_table"}},
      {"mysql",
       "CREATE TABLE r AS SELECT jt.rn, jt.a FROM src s, JSON_TABLE(s.doc, '$[*]' COLUMNS (rn FOR "
       "ORDINALITY, a INT PATH '$.a')) AS jt",
       {"src.doc -> r.a"},
       {"src.doc -> r.rn"},
       {}},
      // Each navigation is a source of its own.
      {"redshift",
       "CREATE TABLE r AS SELECT o.x, p.y, q FROM src c, c.arr AS o, c.arr2 AS p, c.arr3 AS q",
       {"src.arr -> r.x", "src.arr2 -> r.y", "src.arr3 -> r.q"},
       {"src.arr2 -> r.x"},
       {"src.o", "src.q", "src.x"}},
      {"redshift",
       "CREATE TABLE r AS SELECT c.id, o.x FROM src c LEFT JOIN c.arr o ON true",
       {"src.arr -> r.x", "src.id -> r.id"},
       {},
       {"c.arr", "c.arr.x"}},
      {"clickhouse",
       "CREATE TABLE r ENGINE = Memory AS SELECT q FROM src ARRAY JOIN [a, b] AS q",
       {"src.a -> r.q", "src.b -> r.q"},
       {},
       {}},
  });
}

// ClickHouse names an expression wherever it stands and a scalar of its WITH: later items read
// the name as that expression, not as a column.
TEST(AnalyticalForms, ClickHouseNamesAreTheirExpressions) {
  // `x.1` takes the first element of the tuple that `x` names, so it must lead to `j` inside
  // `f(j)`. In the second row the WITH entry puts the expression first and the name after it, so
  // `s` is a scalar and not a query to read from. The rows are kept in a variable because they are
  // used twice, for flows and then for warnings.
  std::vector<FormCase> cases = {
      {"clickhouse",
       "CREATE TABLE r ENGINE = Memory AS SELECT (f(j) AS x), x.1 AS a FROM src",
       {"src.j -> r.a"},
       {},
       {"x.1", "src.x"}},
      {"clickhouse",
       "CREATE TABLE r ENGINE = Memory AS WITH sum(q) AS s SELECT s AS a FROM src",
       {"src.q -> r.a"},
       {},
       {"src.s"}},
  };
  expect_forms(cases);
  for (const FormCase& row : cases) {
    SCOPED_TRACE(row.sql);
    // Resolves the script again to look at its warnings, since a name can give the right flow and
    // still be reported as a column nobody knows. Other warning codes are let through.
    for (const ParseWarning& warning : testing::resolve_script(row.dialect, row.sql).warnings) {
      EXPECT_NE(warning.code, "UNKNOWN_COLUMN") << warning.message;
    }
  }
}

// Among the query's tables, an unqualified column is the one whose table the script already
// wrote it into.
TEST(AnalyticalForms, ColumnsTheScriptWroteAreDeclared) {
  // Nothing in the script tells which columns `ext` has, so `v` could belong to either table. The
  // earlier write of `v` into `w` is the evidence that settles it.
  std::vector<FormCase> cases;
  // The three writers make `w.v` known in different ways: a table made from a query, an explicit
  // INSERT column list with no CREATE at all, and a view.
  for (const char* writer :
       {"CREATE TABLE w AS SELECT id, v FROM s", "INSERT INTO w (id, v) SELECT id, v FROM s",
        "CREATE VIEW w AS SELECT id, v FROM s"}) {
    // Two flows into `r.v` are expected, one from `w.v` itself and one from `s.v` behind it. A
    // node `ext.v` would mean that the column was also credited to the other table.
    cases.push_back(
        {"postgres",
         std::string(writer) + "; CREATE TABLE r AS SELECT v FROM ext JOIN w ON ext.id = w.id",
         {"s.v -> r.v", "w.v -> r.v"},
         {},
         {"ext.v"}});
  }
  expect_forms(cases);
}

// A table or view the script made from a query has the columns the query named: an unqualified
// column it lacks is the other table's, without a guess.
TEST(AnalyticalForms, ColumnsOfMadeObjectsAreKnown) {
  // Here the lack of a column is the evidence. `d` was made with exactly `id` and `a`, so `x` can
  // only be `e.x`, though `e` is never declared. In turn `a` belongs to `d` and is traced on to
  // `s.a`.
  std::vector<FormCase> cases;
  for (const char* maker : {"CREATE VIEW d AS", "CREATE TABLE d AS"}) {
    cases.push_back({"postgres",
                     std::string(maker) +
                         " SELECT id, a FROM s; "
                         "CREATE TABLE r AS SELECT x, a FROM d JOIN e ON d.id = e.id",
                     {"e.x -> r.x", "s.a -> r.a"},
                     {},
                     {"d.x", "e.a"}});
  }
  expect_forms(cases);
  for (const FormCase& row : cases) {
    SCOPED_TRACE(row.sql);
    // Correct flows are not enough: a lucky pick between `d` and `e` would produce them too. The
    // missing AMBIGUOUS_COLUMN warning shows that the choice was settled by the known columns.
    for (const ParseWarning& warning : testing::resolve_script(row.dialect, row.sql).warnings) {
      EXPECT_NE(warning.code, "AMBIGUOUS_COLUMN") << warning.message;
    }
  }
}

// `p_sk` appears first without a qualifier, where `sales` and `promotion` are both possible
// owners, and later as `promotion.p_sk`. The qualified mention settles it, so the node must end
// with full confidence even though the uncertain mention stands earlier in the text.
TEST(AnalyticalForms, AColumnReferencedQualifiedIsCertain) {
  // The graph is held in a local because `column` below points into its node list. It must stay
  // alive and unchanged until the last check.
  LineageGraph graph = testing::resolve_script(
      "postgres",
      "SELECT promotion.p_name FROM sales JOIN promotion ON p_sk = sales.promo_sk "
      "WHERE promotion.p_sk > 0");
  const LineageNode* column = nullptr;
  for (const LineageNode& node : graph.nodes) {
    if (node.id == "promotion.p_sk") column = &node;
  }
  // Must be an ASSERT, not an EXPECT: it leaves the test when the node was not found, and the next
  // line would otherwise dereference null.
  ASSERT_NE(column, nullptr);
  EXPECT_DOUBLE_EQ(column->confidence, 1.0);
}

// Tables declared LIVE get their ids in the `live` schema, which is how `live.silver` in the
// second statement meets the `silver` made by the first. The trace then runs through it, so
// `live.gold.t` reaches `live.bronze.v`. STREAM is a wrapper around the source, with or without
// parentheses, and must not become a node. The named constraint inside the column list is not a
// column either.
TEST(AnalyticalForms, PipelineTablesReadTheirStreams) {
  expect_forms({
      {"databricks",
       "CREATE OR REFRESH STREAMING LIVE TABLE silver (id INT, CONSTRAINT valid_id EXPECT (id IS "
       "NOT NULL) ON VIOLATION DROP ROW) COMMENT 'clean' AS SELECT id, v FROM STREAM(live.bronze); "
       "CREATE LIVE TABLE gold AS SELECT id, sum(v) AS t FROM live.silver GROUP BY id",
       {"live.bronze.id -> live.silver.id", "live.bronze.v -> live.gold.t"},
       {},
       {"live.silver.valid_id", "STREAM"}},
      {"spark",
       "CREATE LIVE TABLE s AS SELECT k FROM STREAM live.raw r",
       {"live.raw.k -> live.s.k"},
       {},
       {}},
  });
}

TEST(AnalyticalForms, ColumnsSelectorsStandForTheColumnsTheyPick) {
  // The declaration goes before every script because a selector can be expanded only against a
  // known column list. With these four columns `'amt_.*'` picks `amt_a` and `amt_b`, and `name` is
  // the one that must stay out.
  const std::string table = "CREATE TABLE t (id INT, amt_a INT, amt_b INT, name TEXT); ";
  // In the second row `c` is both the CTE's name and the lambda's parameter, where it stands for a
  // column name under test: LIKE keeps the two `amt` columns and the equality adds `id`. In the
  // alias row the C++ literal `\\1` reaches SQL as `\1`, the first group: `amt_a` matches with
  // group `a` and becomes `total_a`. Under `max` the outputs have no names, so they are numbered
  // in the order picked, `_col1` from `amt_a` and `_col2` from `amt_b`.
  expect_forms({
      {"duckdb",
       table + "CREATE VIEW v AS WITH c AS (SELECT id, COLUMNS('amt_.*') FROM t) SELECT * FROM c",
       {"t.id -> v.id", "t.amt_a -> v.amt_a", "t.amt_b -> v.amt_b"},
       {"t.amt_a -> v.amt_b"},
       {"v.name"}},
      {"duckdb",
       table + "CREATE VIEW v AS WITH c AS (SELECT COLUMNS(c -> c LIKE 'amt%' OR c = 'id') FROM t) "
               "SELECT * FROM c",
       {"t.id -> v.id", "t.amt_a -> v.amt_a", "t.amt_b -> v.amt_b"},
       {},
       {"v.name"}},
      {"duckdb",
       table + "CREATE TABLE r AS SELECT COLUMNS(* EXCLUDE (name)) FROM t",
       {"t.id -> r.id", "t.amt_a -> r.amt_a", "t.amt_b -> r.amt_b"},
       {},
       {"r.name", "r._col1"}},
      // The alias names each picked column by the pattern's groups.
      {"duckdb",
       table + "CREATE TABLE r AS SELECT COLUMNS('amt_(.*)') AS 'total_\\1' FROM t",
       {"t.amt_a -> r.total_a", "t.amt_b -> r.total_b"},
       {"t.amt_a -> r.total_b"},
       {}},
      // Wrapped in a call, each picked column makes its own output.
      {"duckdb",
       table + "CREATE TABLE r AS SELECT max(COLUMNS('^amt')) FROM t",
       {"t.amt_a -> r._col1", "t.amt_b -> r._col2"},
       {"t.amt_a -> r._col2"},
       {}},
  });
}

TEST(AnalyticalForms, NamesReachTheTablesBehindThem) {
  // In the first row `k` must go through `b` and `a` to `t`, and a bare node `k` would mean that
  // no owner was found. Oracle ignores the case of unquoted names, so `hr.employees` is the
  // declared `HR.Employees`. The node keeps the spelling of the declaration, and a second node in
  // the other spelling would split the lineage. In the MySQL row both derived tables expose `id`,
  // yet `x` and `y` must each go to their own table.
  expect_forms({
      // The CTEs the query does not read are no candidates for an unqualified column.
      {"postgres",
       "WITH a AS (SELECT * FROM t), b AS (SELECT * FROM a) SELECT k FROM b",
       {"t.k -> __result__.k"},
       {},
       {"k"}},
      {"oracle",
       "CREATE TABLE HR.Employees (Emp_Id NUMBER, Name VARCHAR2(10)); "
       "INSERT INTO r SELECT e.emp_id FROM hr.employees e",
       {"HR.Employees.Emp_Id -> r.emp_id"},
       {},
       {"hr.employees.emp_id"}},
      {"mysql",
       "CREATE TABLE r AS SELECT a.x, b.y FROM (SELECT id, x FROM t1) a "
       "JOIN (SELECT id, y FROM t2) b ON a.id = b.id",
       {"t1.x -> r.x", "t2.y -> r.y"},
       {"t2.y -> r.x"},
       {}},
  });
}

// A name is read in the scope that holds it: a CTE's sibling, a join further right or a view's
// other spelling is no candidate.
TEST(AnalyticalForms, NamesAreReadInTheirScope) {
  // CTE `b` has a `k` of its own and stands right beside `c`, but `c` reads from `a`. The trace
  // must go through the star in `a` to `ext.k` and leave `other.k` alone.
  std::vector<FormCase> cases = {
      {"postgres",
       "WITH a AS (SELECT * FROM ext), b AS (SELECT k FROM other), c AS (SELECT k FROM a) "
       "SELECT k FROM c",
       {"ext.k -> __result__.k"},
       {"other.k -> __result__.k"},
       {}},
  };
  // A view's column read back qualified in another spelling is the same column.
  for (const char* dialect : {"postgres", "tsql"}) {
    // Ids are built per dialect because T-SQL's carry the default schema, as in `dbo.t`, while
    // PostgreSQL's are bare.
    const std::string v1 = testing::table_id(dialect, "v1");
    // The read goes from alias `x` to the view and on to `t.ProjectId`. A node for the view's
    // column in the spelling used here would be a second copy of the one the view already has.
    cases.push_back({dialect,
                     "CREATE VIEW v1 AS SELECT t.ProjectId FROM t; "
                     "INSERT INTO r (p) SELECT x.ProjectId FROM v1 x",
                     {testing::table_id(dialect, "t") + ".ProjectId -> " +
                      testing::table_id(dialect, "r") + ".p"},
                     {},
                     {v1 + ".ProjectId"}});
  }
  // A derived table over a star passes each column of the table through.
  cases.push_back({"postgres",
                   "CREATE TABLE item (a INT, b INT); CREATE TABLE r AS SELECT i.a, z.q "
                   "FROM (SELECT * FROM item) AS i JOIN z ON z.id = i.b",
                   {"item.a -> r.a", "z.q -> r.q"},
                   {"item.b -> r.a"},
                   {"i.*", "item.*"}});
  // The same star without a declaration of `item`. There is no column list to expand, so `a` has
  // to be passed through the star on the strength of being asked for by name.
  cases.push_back({"postgres",
                   "CREATE TABLE r AS SELECT i.a FROM (SELECT * FROM item) AS i",
                   {"item.a -> r.a"},
                   {},
                   {}});
  // A lateral query without a FROM of its own reads the laterals joined before it.
  for (const char* dialect : {"trino", "postgres", "duckdb"}) {
    // `x` is computed in `l1` from `t.a`, and `l2` has no FROM, so its `x` must be looked up among
    // the sources joined before it. `t` is in reach there too, and a node `t.x` would mean that
    // the lookup stopped at the wrong one.
    cases.push_back({dialect,
                     "CREATE TABLE r AS SELECT l2.y FROM t CROSS JOIN LATERAL (SELECT t.a || '1' "
                     "AS x) l1 CROSS JOIN LATERAL (SELECT x || '2' AS y) l2",
                     {"t.a -> r.y"},
                     {},
                     {"t.x"}});
  }
  expect_forms(cases);
}

TEST(AnalyticalForms, PivotColumnsTakeTheirOwnAggregate) {
  std::vector<FormCase> cases;
  // Two IN values and two aggregates make four outputs, named by the value and then the
  // aggregate's alias: `x_a`, `x_b`, `y_a` and `y_b`. The rows that forbid crossed flows matter
  // most, since crediting both aggregates to every output would still satisfy the required ones.
  for (const char* dialect : {"duckdb", "spark", "tsql", "oracle"}) {
    const std::string t = testing::table_id(dialect, "t");
    // The aliases equal the source column names on purpose, so the alias `a` must not be confused
    // with the column `a`. `p` only decides which output a row goes to and is no source of the
    // value.
    cases.push_back({dialect,
                     "SELECT * FROM t PIVOT (max(a) AS a, max(b) AS b FOR p IN ('x', 'y')) pv",
                     {t + ".a -> __result__.x_a", t + ".b -> __result__.x_b",
                      t + ".a -> __result__.y_a", t + ".b -> __result__.y_b"},
                     {t + ".b -> __result__.x_a", t + ".a -> __result__.x_b",
                      t + ".b -> __result__.y_a", t + ".p -> __result__.x_a"},
                     {}});
  }
  // An unaliased aggregate's columns are named by the IN value alone.
  cases.push_back({"oracle",
                   "SELECT * FROM t PIVOT (max(n) AS p, max(q) FOR y IN (1, 2))",
                   {"t.n -> __result__.1_p", "t.q -> __result__.1", "t.n -> __result__.2_p",
                    "t.q -> __result__.2"},
                   {"t.q -> __result__.1_p", "t.n -> __result__.1", "t.n -> __result__.2"},
                   {}});
  expect_forms(cases);
}

// A qualified USING or NATURAL column is its own side's; an unqualified one is every side's.
TEST(AnalyticalForms, JoinColumnsReadTheirSides) {
  // The tables share `k` and nothing else, so `k` is the one column that a NATURAL join can pair.
  const std::string tables = "CREATE TABLE a (k INT, x INT); CREATE TABLE b (k INT, y INT); ";
  std::vector<FormCase> cases;
  // Runs the rows first with no declarations and then with them. USING names its column outright,
  // so the answer must be the same whether or not the tables' columns are known.
  for (const std::string& declared : {std::string(), tables}) {
    cases.push_back({"postgres",
                     declared + "CREATE TABLE r AS SELECT a.k, b.y FROM a JOIN b USING (k)",
                     {"a.k -> r.k", "b.y -> r.y"},
                     {"b.k -> r.k"},
                     {}});
    // The values of `a.k` and `b.k` are equal where rows match, but lineage follows the side that
    // was written. In a LEFT JOIN it also matters for the data, as `b.k` is null in rows without a
    // match while `a.k` is not.
    cases.push_back({"postgres",
                     declared + "CREATE TABLE r AS SELECT b.k FROM a LEFT JOIN b USING (k)",
                     {"b.k -> r.k"},
                     {"a.k -> r.k"},
                     {}});
    // After a FULL JOIN the merged `k` takes its value from whichever side has a row, so both are
    // sources.
    cases.push_back({"postgres",
                     declared + "CREATE TABLE r AS SELECT k FROM a FULL JOIN b USING (k)",
                     {"a.k -> r.k", "b.k -> r.k"},
                     {},
                     {}});
  }
  // NATURAL does not name its columns: they come from comparing the two column lists. These rows
  // therefore keep the declarations in front.
  cases.push_back({"mysql",
                   tables + "CREATE TABLE r AS SELECT b.k FROM a NATURAL JOIN b",
                   {"b.k -> r.k"},
                   {"a.k -> r.k"},
                   {}});
  cases.push_back({"mysql",
                   tables + "CREATE TABLE r AS SELECT k FROM a NATURAL JOIN b",
                   {"a.k -> r.k", "b.k -> r.k"},
                   {},
                   {}});
  // A second USING on the same column joins to the already merged `k`, so the unqualified name
  // gathers three sources and not just the last two.
  cases.push_back({"postgres",
                   "CREATE TABLE r AS SELECT k, c.z FROM a JOIN b USING (k) JOIN c USING (k)",
                   {"a.k -> r.k", "b.k -> r.k", "c.k -> r.k", "c.z -> r.z"},
                   {},
                   {}});
  // The same chain with a qualifier: `a.k` must stay with its own table, however many joins merge
  // the column afterwards.
  cases.push_back({"postgres",
                   "CREATE TABLE r AS SELECT a.k, c.z FROM a JOIN b USING (k) JOIN c USING (k)",
                   {"a.k -> r.k", "c.z -> r.z"},
                   {"b.k -> r.k", "c.k -> r.k"},
                   {}});
  expect_forms(cases);
}

TEST(AnalyticalForms, ViewOptionsComeInAnyOrder) {
  std::vector<FormCase> cases;
  // The heads vary the order of the options and the way the definer is written: a keyword, a call,
  // or quoted and bare account names. In the third one DEFINER occurs twice, first as an option
  // and then as the value of SQL SECURITY, so the word alone does not tell which it is.
  for (const char* head :
       {"CREATE DEFINER=CURRENT_USER VIEW",
        "CREATE SQL SECURITY INVOKER DEFINER=CURRENT_USER() ALGORITHM=MERGE VIEW",
        "CREATE OR REPLACE ALGORITHM=UNDEFINED DEFINER=`root`@`localhost` SQL "
        "SECURITY DEFINER VIEW",
        "ALTER DEFINER=root@localhost ALGORITHM=MERGE VIEW"}) {
    // The body is the same for each head, so a row that fails points to its head. The flow into
    // `v.a` also shows that the view's name was found after the options.
    cases.push_back({"mysql", std::string(head) + " v AS SELECT a FROM t", {"t.a -> v.a"}, {}, {}});
  }
  expect_forms(cases);
}

// Each select item of a view or CTAS is a column of its own: an unaliased expression too.
TEST(AnalyticalForms, UnaliasedItemsAreColumnsOfTheirOwn) {
  // `a + 1` has no name to give its column, so it becomes `_col1`. If it were dropped, or its
  // source merged into the next item, `src.a` would turn up under `v.b`, which the rows forbid.
  std::vector<FormCase> cases;
  for (const char* dialect : {"postgres", "mysql", "spark"}) {
    for (const char* head : {"CREATE VIEW v AS", "CREATE TABLE v AS"}) {
      cases.push_back({dialect,
                       std::string(head) + " SELECT a + 1, b FROM src",
                       {"src.a -> v._col1", "src.b -> v.b"},
                       {"src.a -> v.b", "src.b -> v._col1"},
                       {}});
    }
  }
  // Shows that the number is the item's position in the select list and not a count of unnamed
  // items: `a + 1` is the first without a name but stands second, so it is `_col2`.
  cases.push_back({"tsql",
                   "CREATE VIEW v AS SELECT upper(a) AS u, a + 1, b FROM src",
                   {"dbo.src.a -> dbo.v._col2", "dbo.src.b -> dbo.v.b"},
                   {"dbo.src.a -> dbo.v.b"},
                   {}});
  expect_forms(cases);
}

// A SQL function's parameters are its own: a later statement's column of the name is a column.
TEST(AnalyticalForms, FunctionParametersStayInTheirFunction) {
  // Parameter and column are both called `a`. If the parameter outlived its function, the view's
  // `a` would be read as `f.a` instead of `src.a`.
  std::vector<FormCase> cases;
  for (const char* dialect : {"spark", "databricks"}) {
    cases.push_back({dialect,
                     "CREATE FUNCTION f(a STRING) RETURNS STRING RETURN upper(a); "
                     "CREATE VIEW v AS SELECT a FROM src",
                     {"src.a -> v.a"},
                     {"f.a -> v.a"},
                     {}});
  }
  cases.push_back({"trino",
                   "CREATE FUNCTION f(a varchar) RETURNS varchar RETURN upper(a); "
                   "CREATE VIEW v AS SELECT a FROM src",
                   {"src.a -> v.a"},
                   {"f.a -> v.a"},
                   {}});
  // The body is a quoted string holding a whole query, unlike the bare RETURN expressions above,
  // so the parameter's scope has to end with a body that is parsed separately.
  cases.push_back({"postgres",
                   "CREATE FUNCTION f(a text) RETURNS text LANGUAGE sql AS $$ SELECT upper(a) $$; "
                   "CREATE VIEW v AS SELECT a FROM src",
                   {"src.a -> v.a"},
                   {"f.a -> v.a"},
                   {}});
  // A macro's parameter has no type, and its body follows AS directly without RETURN.
  cases.push_back({"duckdb",
                   "CREATE MACRO f(a) AS upper(a); CREATE VIEW v AS SELECT a FROM src",
                   {"src.a -> v.a"},
                   {"f.a -> v.a"},
                   {}});
  expect_forms(cases);
}

// A routine's replayed nodes are found by their names like any other: the join column of an
// earlier lateral query still filters it.
TEST(AnalyticalForms, ReplayedRoutineNodesAreFoundByName) {
  // The lateral query's WHERE compares `o.customer_id` with `c.id`, so both columns are expected
  // to flow into the lateral's star node as filters. The function after it reads
  // `orders.customer_id` again in its own body, and that later use must not cost the first
  // statement its flow.
  expect_forms({
      {"postgres",
       "INSERT INTO t_lat (id, last_amount) SELECT c.id, l.amount FROM customers c CROSS JOIN "
       "LATERAL (SELECT amount FROM orders o WHERE o.customer_id = c.id LIMIT 1) l; "
       "CREATE FUNCTION f(p_id int) RETURNS void AS $fn$ DECLARE v numeric; BEGIN "
       "SELECT sum(amount) INTO v FROM orders WHERE customer_id = p_id; END; "
       "$fn$ LANGUAGE plpgsql;",
       {"orders.customer_id -> __lateral__.l.*", "customers.id -> __lateral__.l.*",
        "orders.amount -> t_lat.last_amount"},
       {},
       {}},
  });
}

// Forms the parsers used to refuse or misread: each parses cleanly and gives its lineage.
TEST(AnalyticalForms, ParsedFormsGiveTheirLineage) {
  // Several rows reuse a word that is also syntax. `values` is an ordinary column in Spark,
  // `NCHAR_CS` is a character set and no column, and MySQL takes the quoted `'y'` as an alias.
  // `YEAR(2020)` has a constant argument, so no flow is listed for `c`. In the pipeline row
  // `LIVE.t` must meet the table made as `t` in the first statement, or the trace would stop
  // before `raw.id`.
  std::vector<FormCase> cases = {
      {"spark",
       "CREATE TABLE r AS SELECT size(values) AS n, values FROM t",
       {"t.values -> r.n", "t.values -> r.values"},
       {},
       {}},
      {"databricks",
       "CREATE OR REFRESH STREAMING TABLE s (CONSTRAINT c EXPECT (id IS NOT NULL) ON VIOLATION "
       "DROP ROW) AS SELECT id FROM STREAM(raw)",
       {"raw.id -> s.id"},
       {},
       {"s.c"}},
      {"databricks",
       "CREATE OR REFRESH LIVE TABLE t AS SELECT id FROM raw; "
       "CREATE LIVE TABLE g AS SELECT id FROM LIVE.t",
       {"raw.id -> live.g.id"},
       {},
       {"LIVE.t", "LIVE.t.id"}},
      {"mysql",
       "CREATE TABLE r AS SELECT YEAR(d) 'y', YEAR(2020) 'c' FROM t",
       {"t.d -> r.y"},
       {},
       {"t.A", "t.a"}},
      {"redshift",
       "CREATE TABLE t (a INT ENCODE az64 SORTKEY DISTKEY, b VARCHAR(10) ENCODE lzo); "
       "INSERT INTO r SELECT a, b FROM t",
       {"t.a -> r.a", "t.b -> r.b"},
       {},
       {}},
      {"oracle",
       "CREATE TABLE r AS SELECT TRANSLATE(x USING NCHAR_CS) AS n, TRANSLATE(y, 'a', 'b') AS m "
       "FROM t",
       {"t.x -> r.n", "t.y -> r.m"},
       {},
       {"t.NCHAR_CS", "t.nchar_cs"}},
  };
  // `dt` is declared in PARTITIONED BY and not in the column list, yet queries read it like any
  // other column, so it must be known as one of `t`'s.
  for (const char* dialect : {"hive", "spark"}) {
    cases.push_back({dialect,
                     "CREATE TABLE t (a INT) PARTITIONED BY (dt STRING); "
                     "INSERT INTO r SELECT a, dt FROM t",
                     {"t.dt -> r.dt", "t.a -> r.a"},
                     {},
                     {}});
  }
  expect_forms(cases);
  for (const FormCase& row : cases) {
    // The dialect is part of the trace because the Hive and Spark rows share the same SQL, and the
    // text alone would not tell which one failed.
    SCOPED_TRACE(row.dialect + ": " + row.sql);
    for (const ParseWarning& warning : testing::resolve_script(row.dialect, row.sql).warnings) {
      // Checks the warnings as well as the flows, because a script that was reported as failing to
      // parse could still yield some lineage. Only these three codes count as a failure here.
      EXPECT_THAT(warning.code,
                  ::testing::Not(::testing::AnyOf("PARSE_ERROR", "PARSE_FAILED", "UNKNOWN_COLUMN")))
          << warning.message;
    }
  }
}

// Forms that map many columns at once map each by its name.
TEST(AnalyticalForms, ColumnsMappedAtOnceGoByName) {
  // Both tables have the same columns in the same order, so a wrong pairing cannot be blamed on a
  // name that one side lacks.
  const std::string tables =
      "CREATE TABLE src (id INT, a INT, b INT); CREATE TABLE dst (id INT, a INT, b INT); ";
  // The select list is in the order `b, a` to set names against positions. By position `b` would
  // land in `dst.id` and `dst.b` would get nothing; by name `b` goes to `dst.b`.
  std::vector<FormCase> cases = {
      {"spark",
       tables + "INSERT INTO dst BY NAME SELECT b, a FROM src",
       {"src.a -> dst.a", "src.b -> dst.b"},
       {"src.b -> dst.a", "src.a -> dst.b"},
       {}},
  };
  for (const char* dialect : {"spark", "databricks"}) {
    // The stars in UPDATE and INSERT stand for assignments between columns of equal name, so three
    // flows come out of two stars. `src.a -> dst.b` would be the sign of every source column being
    // tied to every target.
    cases.push_back({dialect,
                     tables + "MERGE INTO dst t USING src s ON t.id = s.id "
                              "WHEN MATCHED THEN UPDATE SET * WHEN NOT MATCHED THEN INSERT *",
                     {"src.a -> dst.a", "src.b -> dst.b", "src.id -> dst.id"},
                     {"src.a -> dst.b"},
                     {}});
    // Only the columns both sides have.
    cases.push_back(
        {dialect,
         "CREATE TABLE src (id INT, a INT, extra INT); CREATE TABLE dst (id INT, a INT); "
         "MERGE INTO dst USING src ON dst.id = src.id WHEN NOT MATCHED THEN INSERT *",
         {"src.a -> dst.a"},
         {},
         {"dst.extra"}});
  }
  // `stack(2, a1, b1, a2, b2)` deals its four values into two rows of two columns, `(a1, b1)` and
  // `(a2, b2)`. Read downwards, `x` receives `a1` and `a2`, and `y` receives `b1` and `b2`. The
  // leading 2 is the row count and no value.
  for (const char* dialect : {"hive", "spark"}) {
    cases.push_back({dialect,
                     "CREATE TABLE r AS SELECT x, y FROM t LATERAL VIEW stack(2, a1, b1, a2, b2) s "
                     "AS x, y",
                     {"t.a1 -> r.x", "t.a2 -> r.x", "t.b1 -> r.y", "t.b2 -> r.y"},
                     {"t.a1 -> r.y", "t.b1 -> r.x", "t.a2 -> r.y"},
                     {}});
  }
  expect_forms(cases);
}

TEST(AnalyticalForms, DataChangesReadTheRowsTheyAreGiven) {
  std::vector<FormCase> cases;
  for (const char* dialect : {"postgres", "sqlite", "duckdb"}) {
    // `excluded.q` is the value the insert offered, which came from `staging.q`, so the update
    // adds no new source table. The `WHERE true` keeps SQLite from reading the following ON as a
    // join condition.
    cases.push_back({dialect,
                     "INSERT INTO inv (k, q) SELECT k, q FROM staging WHERE true "
                     "ON CONFLICT (k) DO UPDATE SET q = inv.q + excluded.q",
                     {"staging.q -> inv.q", "staging.k -> inv.k"},
                     {"staging.k -> inv.q"},
                     {}});
  }
  // EXCLUDED reads what each VALUES row gives the column.
  for (const char* dialect : {"postgres", "sqlite"}) {
    // `q` is the second column, so its values are 5 and 7, while 1 belongs to `k` and must not
    // reach `note`. `note` is missing from the insert list, so its flows can come only from the
    // update. `inv.q` is no source either, because `excluded.q` is the offered value and not the
    // stored one.
    cases.push_back({dialect,
                     "INSERT INTO inv (k, q) VALUES (1, 5), (2, 7) "
                     "ON CONFLICT (k) DO UPDATE SET q = excluded.q * 2, note = excluded.q",
                     {"__constants__.5 -> inv.note", "__constants__.7 -> inv.note"},
                     {"inv.q -> inv.q", "inv.q -> inv.note", "__constants__.1 -> inv.note"},
                     {}});
  }
  // The target's alias names the target in the assignments, not a table of its own.
  cases.push_back({"postgres",
                   "INSERT INTO inv AS i (k, q) SELECT s.k, sum(s.q) FROM staging s GROUP BY s.k "
                   "ON CONFLICT (k) DO UPDATE SET q = i.q + EXCLUDED.q",
                   {"staging.q -> inv.q", "inv.q -> inv.q"},
                   {},
                   {"i", "i.q"}});
  for (const char* dialect : {"postgres", "tsql", "spark"}) {
    const std::string src = testing::table_id(dialect, "src");
    const std::string tgt = testing::table_id(dialect, "tgt");
    // Two WHEN MATCHED branches update different columns, so `s.x` and `s.y` must stay apart. The
    // DELETE branch assigns nothing, and the columns tested in the branch conditions are not
    // values being written.
    cases.push_back(
        {dialect,
         "MERGE INTO tgt t USING src s ON t.id = s.id "
         "WHEN MATCHED AND s.del = 1 THEN DELETE "
         "WHEN MATCHED AND s.x > 0 THEN UPDATE SET x = s.x "
         "WHEN MATCHED THEN UPDATE SET y = s.y "
         "WHEN NOT MATCHED THEN INSERT (id, x) VALUES (s.id, s.x)",
         {src + ".x -> " + tgt + ".x", src + ".y -> " + tgt + ".y", src + ".id -> " + tgt + ".id"},
         {src + ".y -> " + tgt + ".x"},
         {}});
  }
  // A star of a derived source reaches the table beneath it.
  for (const char* dialect : {"postgres", "tsql"}) {
    // The derived table has the same alias as the table inside it. `t.a` therefore has to be
    // followed through the alias and its star to the real `t`, without stopping at the name that
    // looks the same.
    const std::string t = testing::table_id(dialect, "t");
    const std::string d = testing::table_id(dialect, "d");
    cases.push_back({dialect,
                     "UPDATE d SET a = t.a FROM (SELECT * FROM t) t WHERE d.id = t.id",
                     {t + ".a -> " + d + ".a"},
                     {t + ".id -> " + d + ".a"},
                     {}});
  }
  for (const char* dialect : {"postgres", "tsql", "duckdb"}) {
    const std::string s = testing::table_id(dialect, "s");
    const std::string counts = testing::table_id(dialect, "counts");
    // The bare `hits` on the right is the target's own column, so the counter is expected to flow
    // into itself besides receiving `s.n`. `s.id` is used only to match rows and must not count as
    // a source of the new value.
    cases.push_back({dialect,
                     "UPDATE counts SET hits = hits + s.n FROM s WHERE counts.id = s.id",
                     {s + ".n -> " + counts + ".hits", counts + ".hits -> " + counts + ".hits"},
                     {s + ".id -> " + counts + ".hits"},
                     {}});
  }
  expect_forms(cases);
}

}  // namespace
}  // namespace ostrel::lineage::resolver
