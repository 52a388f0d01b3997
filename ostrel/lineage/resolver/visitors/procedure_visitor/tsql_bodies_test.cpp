/*
 * Parses T-SQL scripts, resolves them and checks three things about each result: the warnings, the
 * names of the nodes, and the edges and paths between them. The rows of one table drive a single
 * parameterized test. Its body merges the warnings of the parser and the resolver into one list
 * before judging them, then compares node names, and leaves the facts to a helper shared through
 * graph_paths_test.hpp. The dialect is fixed, so rows carry none.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"
#include "ostrel/util/text.hpp"

// Statements of T-SQL routine bodies as real code writes them (bracketed names, no semicolons,
// comments between clauses): each is read whole, and its data reaches its target.
namespace ostrel::lineage::resolver {
namespace {

// Filled by designated initializers, so the order of the fields here is the order the rows must
// use. The last two lists may be left out; an empty no_node_named checks nothing, while an empty
// warning_holds only turns the search for an expected warning off.
struct TsqlBodyCase {
  // Used alone as the gtest parameter name, so it must be unique in the table and made of letters,
  // digits and underscores.
  const char* name;
  // Line ends and missing semicolons are part of what is tested. A "--" comment stops at its "\n",
  // GO needs its own line, and a semicolon added between two statements would remove the boundary
  // that the parser has to find by itself. The LastGoOfTheScript script stops right after GO,
  // without a newline.
  const char* sql;
  // "a => b": b is reachable from a along edges.
  std::vector<std::string> present;
  // Both lists also take "a -> b TYPE" for a single edge, as in "dbo.items.price -> _cond_1.*
  // FILTER". An absent fact with a misspelled name proves nothing, because such a node is never
  // found.
  std::vector<std::string> absent;
  // Words one warning's message must hold, when the script is meant to warn.
  std::vector<std::string> warning_holds = {};
  // No node is named any of these, in any case.
  std::vector<std::string> no_node_named = {};
};

// Some expectations need tracing. The tests of a body are numbered in order: UPDATE (price) OR
// UPDATE (qty) is _cond_1, NOT UPDATE(name) is _cond_2, and COLUMNS_UPDATED(), which names no
// column, reads dbo.items.* for _cond_3. OUTPUT without a column list fills its target by
// position, so deleted.id and deleted.price land in item_id and last_price of audit.purged.
// Dynamic SQL is followed when its pieces are literals: the two parts of @s join into one INSERT
// that takes dbo.u.b to dbo.t.a. With @tab in the text the row expects a warning instead.
const TsqlBodyCase kCases[] = {
    {.name = "DeclaredFromAScalarSubquery",
     .sql = "CREATE PROCEDURE [etl].[Load Batch] AS\n"
            "BEGIN\n"
            "  DECLARE @batch int = (SELECT MAX(b.id) FROM etl.batches AS b)\n"
            "  -- one row per staged run\n"
            "  INSERT INTO etl.runs (run_id, batch_id)\n"
            "  SELECT r.id, @batch FROM etl.stage AS r\n"
            "END\n",
     .present = {"etl.batches.id => etl.runs.batch_id", "etl.stage.id => etl.runs.run_id"},
     .absent = {"etl.batches.id => etl.runs.run_id"}},
    {.name = "CompoundAssignmentToColumns",
     .sql = "CREATE PROCEDURE inv.apply_orders @user nvarchar(50) AS\n"
            "BEGIN\n"
            "  UPDATE i\n"
            "  SET i.on_hand -= o.qty, i.changed_by = @user, [i].[total value] += o.price * o.qty\n"
            "  -- only open orders\n"
            "  FROM inv.items AS i JOIN inv.orders AS o ON o.item_id = i.id\n"
            "  WHERE o.status = N'open -= not an operator'\n"
            "END\n",
     .present = {"inv.orders.qty => inv.items.on_hand",
                 "inv.apply_orders.user => inv.items.changed_by",
                 "inv.orders.price => inv.items.total value"},
     .absent = {"inv.orders.qty => inv.items.changed_by"}},
    {.name = "AliasTargetUpdateAfterACte",
     .sql = "CREATE PROCEDURE [dw].[Close Rows] AS\n"
            "BEGIN\n"
            "  ;WITH last AS (\n"
            "    SELECT s.[Customer Key], MIN(s.[Start Date]) AS [Start Date]\n"
            "    FROM dw.staging AS s GROUP BY s.[Customer Key]\n"
            "  )\n"
            "  UPDATE d\n"
            "  SET d.[End Date] = last.[Start Date]\n"
            "  FROM dw.customer AS d\n"
            "  JOIN last ON last.[Customer Key] = d.[Customer Key]\n"
            "  Insert Into dw.audit (k) Select k From dw.keys\n"
            "END\n",
     .present = {"dw.staging.Start Date => dw.customer.End Date", "dw.keys.k => dw.audit.k"},
     .absent = {"dw.staging.Start Date => dw.audit.k"}},
    {.name = "ColumnUpdateTestsAreConditions",
     .sql = "CREATE TRIGGER [dbo].[trg Items Audit] ON dbo.items AFTER UPDATE AS\n"
            "  IF UPDATE (price) OR UPDATE (qty)\n"
            "    INSERT INTO dbo.price_log (item_id, new_price)\n"
            "    SELECT i.id, i.price FROM inserted AS i\n"
            "  IF NOT UPDATE(name) RETURN\n"
            "  IF (COLUMNS_UPDATED() & 6) = 6\n"
            "  BEGIN\n"
            "    INSERT INTO dbo.qty_log (item_id) SELECT d.id FROM deleted AS d\n"
            "  END\n",
     .present = {"dbo.items.price => dbo.price_log.new_price",
                 "dbo.items.id => dbo.qty_log.item_id",
                 // Each test reads the columns it names of the trigger's table.
                 "dbo.items.price -> _cond_1.* FILTER", "dbo.items.qty -> _cond_1.* FILTER",
                 "dbo.items.name -> _cond_2.* FILTER", "dbo.items.* -> _cond_3.* FILTER"},
     .absent = {"dbo.items.name -> _cond_1.* FILTER"}},
    {.name = "OutputIntoATableOfASchema",
     .sql = "CREATE PROCEDURE dbo.reprice @who int AS\n"
            "BEGIN\n"
            "  UPDATE dbo.items SET price = price * 2\n"
            "  OUTPUT inserted.id, deleted.price, @who\n"
            "  INTO [audit].[item changes] (item_id, old_price, changed_by)\n"
            "  WHERE price < 10\n"
            "END\n",
     .present = {"dbo.items.id => audit.item changes.item_id",
                 "dbo.items.price => audit.item changes.old_price",
                 "dbo.reprice.who => audit.item changes.changed_by"},
     .absent = {"dbo.items.price => audit.item changes.item_id"}},
    {.name = "OutputIntoDeclaredAndTempTablesByPosition",
     .sql = "CREATE TABLE audit.purged (item_id int, last_price money)\n"
            "GO\n"
            "CREATE PROCEDURE dbo.purge AS\n"
            "BEGIN\n"
            "  DELETE FROM dbo.items OUTPUT deleted.id, deleted.price INTO audit.purged\n"
            "  WHERE price = 0\n"
            "  CREATE TABLE #log (log_id int)\n"
            "  INSERT INTO dbo.archive (id, price)\n"
            "  OUTPUT inserted.id INTO #log\n"
            "  SELECT m.item_id, m.last_price FROM dbo.old_items AS m\n"
            "  INSERT INTO dbo.purged_ids (id) SELECT log_id FROM #log\n"
            "END\n",
     .present = {"dbo.items.price => audit.purged.last_price",
                 "dbo.items.id => audit.purged.item_id",
                 "dbo.old_items.item_id => dbo.purged_ids.id"},
     .absent = {"dbo.items.price => audit.purged.item_id",
                "dbo.old_items.last_price => dbo.purged_ids.id"}},
    {.name = "OutputOfEveryInsertedColumnInto",
     .sql = "CREATE TABLE dbo.items (id int, price money)\n"
            "CREATE TABLE audit.items_log (id int, price money)\n"
            "GO\n"
            "CREATE PROCEDURE dbo.reprice_all AS\n"
            "  UPDATE dbo.items SET price = price * 2\n"
            "  OUTPUT inserted.* INTO audit.items_log\n"
            "  WHERE price < 10\n"
            "GO\n",
     .present = {"dbo.items.id => audit.items_log.id", "dbo.items.price => audit.items_log.price"},
     .absent = {"dbo.items.id => audit.items_log.price"}},
    {.name = "MemoryOptimisedTablesTableTypesAndNativeBodies",
     .sql = "CREATE TYPE dbo.ItemRows AS TABLE (id int NOT NULL, qty int)\n"
            "GO\n"
            "CREATE TABLE dbo.hot_items (\n"
            "  id int NOT NULL PRIMARY KEY NONCLUSTERED,\n"
            "  qty int,\n"
            "  INDEX ix_id NONCLUSTERED HASH (id) WITH (BUCKET_COUNT = 1024)\n"
            ") WITH (MEMORY_OPTIMIZED = ON, DURABILITY = SCHEMA_ONLY)\n"
            "GO\n"
            "CREATE PROCEDURE dbo.load_hot @rows dbo.ItemRows READONLY\n"
            "WITH NATIVE_COMPILATION, SCHEMABINDING\n"
            "AS\n"
            "BEGIN ATOMIC WITH (TRANSACTION ISOLATION LEVEL = SNAPSHOT, LANGUAGE = N'us_english')\n"
            "  INSERT INTO dbo.hot_items (id, qty) SELECT r.id, r.qty FROM @rows AS r\n"
            "END\n",
     .present = {"dbo.load_hot.@rows.id => dbo.hot_items.id",
                 "dbo.load_hot.@rows.qty => dbo.hot_items.qty"},
     .absent = {"dbo.load_hot.@rows.id => dbo.hot_items.qty"}},
    {.name = "DatabaseTriggerLogsItsEvents",
     .sql = "CREATE TRIGGER [trg DDL Log] ON DATABASE FOR DDL_DATABASE_LEVEL_EVENTS AS\n"
            "BEGIN\n"
            "  SET NOCOUNT ON\n"
            "  DECLARE @data xml = EVENTDATA()\n"
            "  -- keep the whole event\n"
            "  INSERT INTO dbo.ddl_log (event_data, event_type)\n"
            "  VALUES (@data, @data.value('(/EVENT_INSTANCE/EventType)[1]', 'nvarchar(100)'))\n"
            "END\n",
     .present = {"__func__.EVENTDATA => dbo.ddl_log.event_data"},
     .absent = {}},
    // The xml methods read the value they are called on: a variable's or EVENTDATA()'s.
    {.name = "XmlValuesOfTheEventAndOfAVariable",
     .sql = "CREATE TRIGGER trg_ddl ON DATABASE FOR DDL_DATABASE_LEVEL_EVENTS AS\n"
            "BEGIN\n"
            "  DECLARE @data xml = EVENTDATA()\n"
            "  DECLARE @name sysname =\n"
            "    EVENTDATA().value('(/EVENT_INSTANCE/ObjectName)[1]', 'sysname')\n"
            "  DECLARE @kind nvarchar(100) =\n"
            "    @data.value('(/EVENT_INSTANCE/EventType)[1]', 'nvarchar(100)')\n"
            "  INSERT INTO dbo.ddl_log (object_name, event_type) VALUES (@name, @kind)\n"
            "END\n",
     .present = {"__func__.EVENTDATA => dbo.ddl_log.object_name",
                 "__func__.EVENTDATA => dbo.ddl_log.event_type"},
     .absent = {}},
    {.name = "DynamicSqlOfLiteralPieces",
     .sql = "CREATE PROCEDURE dbo.dyn AS\n"
            "BEGIN\n"
            "  DECLARE @s nvarchar(max)\n"
            "  SET @s = N'INSERT INTO dbo.t (a) ' + N'SELECT b FROM dbo.u'\n"
            "  EXEC (@s)\n"
            "  DECLARE @q nvarchar(max) = N'INSERT INTO dbo.t2 (a) SELECT c FROM dbo.u2'\n"
            "  SET @q += N' WHERE c <> ''x'''\n"
            "  EXEC sp_executesql @q\n"
            "END\n",
     .present = {"dbo.u.b => dbo.t.a", "dbo.u2.c => dbo.t2.a"},
     .absent = {}},
    {.name = "DeleteOutputReadsItsOwnTable",
     .sql = "CREATE PROCEDURE s.purge_src AS\n"
            "BEGIN\n"
            "  DELETE s.src WITH (SNAPSHOT)\n"
            "  OUTPUT deleted.id, deleted.v INTO s.tmp (id, v)\n"
            "  WHERE id < 10\n"
            "  DELETE FROM s.other OUTPUT deleted.k INTO s.tmp2 (k) WHERE k = 0\n"
            "END\n",
     .present = {"s.src.id => s.tmp.id", "s.src.v => s.tmp.v", "s.other.k => s.tmp2.k",
                 "s.src.id -> s.src.* FILTER"},
     .absent = {"s.src.id => s.tmp2.k", "s.other.k => s.tmp.id"},
     .no_node_named = {"__delete_target__"}},
    // A DELETE's tables are its own: the next statements neither read nor resolve to them.
    {.name = "DeleteTablesStayInTheirStatement",
     .sql = "CREATE PROCEDURE dbo.prune AS\n"
            "BEGIN\n"
            "DELETE FROM dbo.d2 WHERE a = 1;\n"
            "DELETE FROM dbo.d6 WHERE a = 2;\n"
            "INSERT INTO dbo.out6 (a) SELECT a FROM dbo.t6;\n"
            "END\n",
     .present = {"dbo.t6.a => dbo.out6.a", "dbo.d6.a -> dbo.d6.* FILTER"},
     .absent = {"dbo.t6.a => dbo.d6.a", "dbo.d2.a -> dbo.d6.* FILTER", "dbo.d2.a => dbo.out6.a"}},
    {.name = "UpdateAssignsAVariable",
     .sql = "CREATE PROCEDURE dbo.next_no @key varchar(10) AS\n"
            "BEGIN\n"
            "  DECLARE @v int\n"
            "  UPDATE dbo.counters\n"
            "  SET @v = CASE WHEN n IS NULL THEN 1 ELSE n + 1 END, n = n + 1\n"
            "  WHERE k = @key\n"
            "  INSERT INTO dbo.issued (no) VALUES (@v)\n"
            "END\n",
     .present = {"dbo.counters.n -> dbo.next_no.v TRANSFORM", "dbo.counters.n => dbo.issued.no",
                 "dbo.counters.n -> dbo.counters.n TRANSFORM"},
     .absent = {},
     .no_node_named = {"v"}},
    {.name = "QueryHintsAndRecompile",
     .sql = "CREATE PROCEDURE dbo.by_cust @c varchar(10)\n"
            "WITH RECOMPILE\n"
            "AS\n"
            "BEGIN\n"
            "  INSERT INTO dbo.o2 (id) SELECT o.id FROM dbo.orders AS o WHERE o.cust = @c\n"
            "  OPTION (OPTIMIZE FOR (@c = 'x', @d UNKNOWN), MAXDOP 1);\n"
            "  INSERT INTO dbo.o3 (id) SELECT o.id FROM dbo.orders AS o OPTION (RECOMPILE);\n"
            "  SELECT o.id FROM dbo.orders AS o OPTION (OPTIMIZE FOR UNKNOWN);\n"
            "END\n",
     .present = {"dbo.orders.id => dbo.o2.id", "dbo.orders.id => dbo.o3.id",
                 "dbo.by_cust.c -> __insert_src__.* FILTER"},
     .absent = {"dbo.by_cust.c -> __insert_src__:2.* FILTER"}},
    {.name = "MemoryOptimisedTableWithInlineIndexes",
     .sql = "CREATE TABLE dbo.d (\n"
            "  id int NOT NULL,\n"
            "  v int,\n"
            "  INDEX ix NONCLUSTERED (id),\n"
            "  CONSTRAINT pk PRIMARY KEY NONCLUSTERED HASH (id) WITH (BUCKET_COUNT = 64)\n"
            ") WITH (MEMORY_OPTIMIZED = ON)\n"
            "GO\n"
            "INSERT INTO dbo.d SELECT s.a, s.b FROM dbo.s AS s\n"
            "GO\n"
            "UPDATE STATISTICS dbo.d WITH FULLSCAN, NORECOMPUTE\n"
            "GO\n",
     .present = {"dbo.s.a => dbo.d.id", "dbo.s.b => dbo.d.v"},
     .absent = {"dbo.s.a => dbo.d.v"}},
    // A GO closing the script's only batch ends it; it is not an alias of the last column.
    {.name = "LastGoOfTheScript",
     .sql = "DECLARE @v int\n"
            "SELECT @v = MAX(id) FROM dbo.t\n"
            "SELECT @v\n"
            "GO",
     .present = {"dbo.t.id -> __var__.@v AGGREGATION"},
     .absent = {},
     .no_node_named = {"go"}},
    {.name = "DynamicSqlOfTheBatchRunInABlock",
     .sql = "DECLARE @s nvarchar(200) = N'INSERT INTO dbo.t4 (a) SELECT d FROM dbo.u4'\n"
            "IF OBJECT_ID(N'dbo.t4') IS NOT NULL\n"
            "BEGIN\n"
            "  EXEC (@s)\n"
            "END\n",
     .present = {"dbo.u4.d => dbo.t4.a"},
     .absent = {}},
    {.name = "DynamicSqlBuiltAtRunTimeWarnsOnce",
     .sql = "CREATE PROCEDURE dbo.dyn2 @tab sysname AS\n"
            "BEGIN\n"
            "  DECLARE @r nvarchar(max)\n"
            "  SET @r = N'INSERT INTO dbo.t3 (a) SELECT c FROM ' + @tab\n"
            "  EXEC (@r)\n"
            "END\n",
     .present = {},
     .absent = {},
     .warning_holds = {"Dynamic SQL", "@r"}},
};

// Has no members because the test body holds its state in locals; it only binds the row type to
// the test.
class TsqlBodies : public ::testing::TestWithParam<TsqlBodyCase> {};

// The checks are all expectations that let the body continue, so one run can report a wrong
// warning, a wrong node and a missing path together.
TEST_P(TsqlBodies, ReadWholeAndReachTheirTargets) {
  const TsqlBodyCase& row = GetParam();
  // The tree stays in a local because its warnings are still needed after the resolver has run.
  parser::NormalizedAST ast = parser::get_default_registry()->parse(row.sql, "tsql");
  LineageGraph graph = LineageResolver().resolve(ast);
  // A copy, so that the resolver's warnings can be appended while the tree keeps its own list. A
  // warning reported by both stages would appear twice here and be counted twice below.
  std::vector<ParseWarning> warnings = ast.warnings;
  warnings.insert(warnings.end(), graph.warnings.begin(), graph.warnings.end());
  // Gets the merged list, so a parse warning from either stage fails the row. This also holds for
  // the row that expects a warning, which therefore has to be of another kind.
  testing::expect_no_parse_warnings(warnings);
  // Counts warnings, not words: a message adds one when it holds every word of the row.
  std::size_t holding = 0;
  for (const ParseWarning& warning : warnings) {
    // Starts as true and is cleared by the first word that is missing. With no words it stays true
    // for every warning, which is why the emptiness of the list is tested again when counting.
    bool holds_all = true;
    for (const std::string& word : row.warning_holds) {
      // A case-sensitive substring search in one message at a time. "Dynamic SQL" in one warning
      // and "@r" in another do not add up to a match.
      holds_all = holds_all && warning.message.find(word) != std::string::npos;
    }
    // The && binds tighter than the conditional operator, so this adds 1 only if the row has words
    // and this message holds them all.
    holding += !row.warning_holds.empty() && holds_all ? 1 : 0;
  }
  // Demands exactly one match, so a warning that is repeated fails just like one that is missing.
  // For the words "Dynamic SQL" and "@r", one message with both gives 1 against 1, and two such
  // messages give 2 against 1. A row without words compares 0 with 0, so this line does not show
  // that such a row raised no warnings.
  EXPECT_EQ(holding, row.warning_holds.empty() ? 0U : 1U);
  // Needed beside the facts because a stray node may have no edge that any fact mentions, such as
  // a GO read as a column alias.
  for (const LineageNode& node : graph.nodes) {
    for (const std::string& name : row.no_node_named) {
      // Only the node's side is lowered, so the words in a row must be lowercase or they can never
      // match. The whole name is compared: "go" catches a node named GO but not one named
      // "category". The id is printed because the name alone may not tell which node it was.
      EXPECT_FALSE(text::lower(node.name) == name) << node.id;
    }
  }
  // Facts are checked on the graph as resolved; nothing above has changed it.
  testing::expect_facts(graph, row.present, row.absent);
}

// The generic parameter stands for gtest's TestParamInfo of the row type. A single row runs with a
// filter such as Tsql/TsqlBodies.ReadWholeAndReachTheirTargets/LastGoOfTheScript.
INSTANTIATE_TEST_SUITE_P(Tsql, TsqlBodies, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::lineage::resolver
