/*
 * Parses whole T-SQL and MySQL scripts, resolves them and compares the graph with the facts a
 * table lists for each. A row's script goes through the adapter registry and then the resolver,
 * and the edges become lines of text. A fact with " => " is searched as a path through the graph,
 * any other must equal one of those lines. Apart from its own facts, a row fails on a batch that
 * does not parse and on a warning about conflicting DDL. A new case needs just a new row.
 */
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

// Routine bodies of T-SQL and MySQL scripts through the adapter and the whole resolver: block
// structure, assignments, temporary tables, EXEC and RETURN, and what must make no node.
namespace ostrel::lineage::resolver {
namespace {

// One script with what its graph must and must not hold. The rows fill it with designated
// initializers, which have to follow the order of the fields here, so moving a field means
// reordering the rows.
struct BodyCase {
  const char* name;
  const char* dialect;
  // A complete script, which may hold several batches split by GO or by a change of DELIMITER.
  const char* sql;
  // "a -> b TYPE" is an edge (" on_trigger" when marked so), "a => b" a path along edges.
  std::vector<std::string> present;
  // Written like the facts above. An absent " => " rules out any path between the two nodes, an
  // absent " -> " just that one edge with that type and mark.
  std::vector<std::string> absent;
  // No node's fqn contains any of these.
  std::vector<std::string> no_node_like = {};
};

// Writes the edges in the form the facts use: source, target and type, for instance "dbo.src.id ->
// __variables__.m AGGREGATION".
std::vector<std::string> edge_lines(const LineageGraph& graph) {
  std::vector<std::string> lines;
  for (const LineageEdge& edge : graph.edges) {
    std::string line =
        edge.source_id + " -> " + edge.target_id + " " + std::string(to_string(edge.type));
    // The mark becomes part of the line, so a fact without " on_trigger" does not match an edge
    // that runs on a trigger, and the other way round.
    if (edge.metadata.contains("execution"))
      line += " " + edge.metadata["execution"].get<std::string>();
    lines.push_back(line);
  }
  return lines;
}

using testing::has_path;

// Whether the graph bears out one fact. In "dbo.src.id => dbo.tgt.id" the text before the arrow is
// where the path starts, and the text four characters after it is where the path ends. A fact
// without that arrow must match a line exactly, spaces included.
bool holds(const LineageGraph& graph, const std::vector<std::string>& lines,
           const std::string& fact) {
  if (std::size_t arrow = fact.find(" => "); arrow != std::string::npos) {
    return has_path(graph, fact.substr(0, arrow), fact.substr(arrow + 4));
  }
  return std::find(lines.begin(), lines.end(), fact) != lines.end();
}

// Rows use a path where temporary tables, cursors or result columns may stand in between, and an
// exact edge where the kind or direction of the link matters. In the EXEC rows "dbo.s.id =>
// dbo.t.x" crosses the call: the column feeds dbo.caller.v, that feeds dbo.q.a, and the parameter
// feeds the insert. Their absent fact is the output argument's edge turned round. The no_node_like
// lists mostly hold keywords and server values that a misread block would turn into columns, such
// as END or ROWCOUNT.
const BodyCase kCases[] = {
    {.name = "TryCatchBlocksKeepBothBodies",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.load_it AS\n"
            "BEGIN\n"
            "  SET NOCOUNT ON;\n"
            "  BEGIN TRY\n"
            "    INSERT INTO dbo.tgt (id) SELECT id FROM dbo.src;\n"
            "  END TRY\n"
            "  BEGIN CATCH\n"
            "    INSERT INTO dbo.errs (msg) SELECT CASE WHEN msg IS NULL THEN 'x' ELSE msg END\n"
            "    FROM dbo.log;\n"
            "  END CATCH\n"
            "END",
     .present = {"dbo.src.id => dbo.tgt.id", "dbo.log.msg => dbo.errs.msg"},
     .absent = {},
     .no_node_like = {"TRY", "CATCH", "END"}},
    {.name = "IfElseBranchesAndTheirCondition",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.route @x INT AS\n"
            "BEGIN\n"
            "  IF @x = 1\n"
            "  BEGIN\n"
            "    INSERT INTO dbo.one (v) SELECT v FROM dbo.s1;\n"
            "  END\n"
            "  ELSE\n"
            "  BEGIN\n"
            "    INSERT INTO dbo.other (v) SELECT v FROM dbo.s2;\n"
            "  END\n"
            "  DELETE FROM dbo.s1;\n"
            "END",
     .present = {"dbo.s1.v => dbo.one.v", "dbo.s2.v => dbo.other.v",
                 "dbo.route.x -> _cond_1.* FILTER"},
     .absent = {"__constants__.1 -> _cond_1.* FILTER", "dbo.s1.v => dbo.other.v"}},
    {.name = "NestedBlocksWithoutSemicolons",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.drain @n INT AS\n"
            "BEGIN\n"
            "  WHILE @n > 0\n"
            "  BEGIN\n"
            "    IF @n = 1\n"
            "      INSERT INTO dbo.one (v) SELECT v FROM dbo.s1\n"
            "    ELSE\n"
            "      UPDATE dbo.many\n"
            "      SET v = s2.v FROM dbo.s2 s2\n"
            "    SET @n = @n - 1\n"
            "  END\n"
            "END",
     .present = {"dbo.s1.v => dbo.one.v", "dbo.s2.v => dbo.many.v",
                 "dbo.drain.n -> _cond_1.* FILTER", "dbo.drain.n -> _cond_2.* FILTER"},
     .absent = {}},
    {.name = "ControlFlowOfAPlainScript",
     .dialect = "tsql",
     .sql = "DECLARE @id INT;\n"
            "DECLARE c CURSOR FOR SELECT id FROM dbo.src;\n"
            "OPEN c;\n"
            "FETCH NEXT FROM c INTO @id;\n"
            "WHILE @@FETCH_STATUS = 0\n"
            "BEGIN\n"
            "  INSERT INTO dbo.tgt (id) VALUES (@id);\n"
            "  FETCH NEXT FROM c INTO @id;\n"
            "END\n"
            "CLOSE c;\n"
            "IF @id > 0\n"
            "BEGIN\n"
            "  UPDATE dbo.tgt SET id = 0;\n"
            "END\n"
            "ELSE\n"
            "BEGIN\n"
            "  INSERT INTO dbo.other (id) SELECT id FROM dbo.src;\n"
            "END\n",
     .present = {"dbo.src.id => dbo.tgt.id", "__constants__.0 -> dbo.tgt.id DIRECT",
                 "dbo.src.id => dbo.other.id"},
     .absent = {},
     .no_node_like = {"END", "FETCH_STATUS"}},
    {.name = "SelectAssignsAVariableOfTheScript",
     .dialect = "tsql",
     .sql = "SELECT @m = MAX(id) FROM dbo.src; INSERT INTO dbo.maxes (m) VALUES (@m);",
     .present = {"dbo.src.id -> __variables__.m AGGREGATION",
                 "__variables__.m -> dbo.maxes.m DIRECT"},
     .absent = {},
     .no_node_like = {"__result__"}},
    {.name = "SelectAssignsADeclaredVariableOfAProcedure",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.keep_max AS\n"
            "BEGIN\n"
            "  DECLARE @m INT, @n INT;\n"
            "  SELECT @m = MAX(s.id), @n = s.code FROM dbo.src s JOIN dbo.codes c ON c.id = s.id;\n"
            "  INSERT INTO dbo.maxes (m, n) VALUES (@m, @n);\n"
            "END",
     .present = {"dbo.src.id -> dbo.keep_max.m AGGREGATION",
                 "dbo.src.code -> dbo.keep_max.n DIRECT", "dbo.keep_max.m -> dbo.maxes.m DIRECT",
                 "dbo.keep_max.n -> dbo.maxes.n DIRECT"},
     .absent = {},
     .no_node_like = {"__result__"}},
    {.name = "TemporaryTablesInsideProcedures",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.p1 AS\n"
            "BEGIN\n"
            "  SELECT id INTO #t FROM dbo.src;\n"
            "  INSERT INTO dbo.tgt SELECT id FROM #t;\n"
            "END\n"
            "GO\n"
            "CREATE PROCEDURE dbo.p2 AS\n"
            "BEGIN\n"
            "  CREATE TABLE #stage (id INT);\n"
            "  INSERT INTO #stage SELECT id FROM dbo.a;\n"
            "  INSERT INTO dbo.b (id) SELECT id FROM #stage;\n"
            "END\n"
            "GO\n"
            "CREATE PROCEDURE dbo.p3 AS\n"
            "BEGIN\n"
            "  CREATE TABLE #stage (code VARCHAR(10));\n"
            "  INSERT INTO #stage SELECT code FROM dbo.c;\n"
            "  INSERT INTO dbo.d (code) SELECT code FROM #stage;\n"
            "END\n",
     .present = {"dbo.src.id => dbo.tgt.id", "dbo.a.id => dbo.b.id", "dbo.c.code => dbo.d.code"},
     .absent = {}},
    {.name = "ExecBindsArgumentsToTheProcedureOfTheScript",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.q @a INT, @b INT OUTPUT AS\n"
            "BEGIN INSERT INTO dbo.t (x) VALUES (@a); END\n"
            "GO\n"
            "CREATE PROCEDURE dbo.caller AS\n"
            "BEGIN\n"
            "  DECLARE @v INT, @w INT;\n"
            "  SELECT @v = MAX(id) FROM dbo.s;\n"
            "  EXEC dbo.q @v, @w OUTPUT;\n"
            "  EXEC dbo.q @a = 7;\n"
            "  INSERT INTO dbo.outs (w) VALUES (@w);\n"
            "END\n",
     .present = {"dbo.caller.v -> dbo.q.a DIRECT", "dbo.q.b -> dbo.caller.w DIRECT",
                 "__constants__.7 -> dbo.q.a DIRECT", "dbo.s.id => dbo.t.x",
                 "dbo.caller.w -> dbo.outs.w DIRECT"},
     .absent = {"dbo.caller.w -> dbo.q.b DIRECT"}},
    // The parameters of a procedure defined later in the script, read from its header.
    {.name = "ExecBindsArgumentsToAProcedureDefinedAfterIt",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.caller AS\n"
            "BEGIN\n"
            "  DECLARE @v INT, @w INT;\n"
            "  SELECT @v = MAX(id) FROM dbo.s;\n"
            "  EXEC dbo.q @v, @w OUTPUT;\n"
            "  INSERT INTO dbo.outs (w) VALUES (@w);\n"
            "END\n"
            "GO\n"
            "CREATE PROCEDURE dbo.q @a INT, @b INT OUTPUT AS\n"
            "BEGIN INSERT INTO dbo.t (x) VALUES (@a); SELECT @b = y FROM dbo.u; END\n",
     .present = {"dbo.caller.v -> dbo.q.a DIRECT", "dbo.q.b -> dbo.caller.w DIRECT",
                 "dbo.s.id => dbo.t.x", "dbo.u.y => dbo.outs.w"},
     .absent = {"dbo.caller.w -> dbo.q.b DIRECT"}},
    {.name = "FunctionReturnsFeedTheirReturnValue",
     .dialect = "tsql",
     .sql = "CREATE FUNCTION dbo.g (@p INT) RETURNS INT AS\n"
            "BEGIN\n"
            "  DECLARE @m INT;\n"
            "  SELECT @m = MAX(id) FROM dbo.src;\n"
            "  IF @m IS NULL SET @m = 0;\n"
            "  RETURN @m + @p;\n"
            "END\n"
            "GO\n"
            "CREATE FUNCTION dbo.f (@p INT) RETURNS @r TABLE (id INT) AS\n"
            "BEGIN\n"
            "  INSERT INTO @r (id) SELECT code FROM dbo.codes WHERE code > @p;\n"
            "  RETURN;\n"
            "END\n",
     .present = {"dbo.g.m -> dbo.g.__return__ TRANSFORM", "dbo.g.p -> dbo.g.__return__ TRANSFORM",
                 "dbo.src.id => dbo.g.__return__", "dbo.codes.code => dbo.f.__return__"},
     .absent = {}},
    {.name = "ServerValuesAndPositionedUpdatesMakeNoColumns",
     .dialect = "tsql",
     .sql = "CREATE PROCEDURE dbo.p5 AS\n"
            "BEGIN\n"
            "  DECLARE @n INT;\n"
            "  DECLARE c CURSOR FOR SELECT id FROM dbo.src;\n"
            "  OPEN c;\n"
            "  SET @n = @@ROWCOUNT;\n"
            "  INSERT INTO dbo.log_t (n) VALUES (@@ROWCOUNT);\n"
            "  UPDATE dbo.src SET val = 2 WHERE CURRENT OF c;\n"
            "  CLOSE c;\n"
            "END",
     .present = {"__constants__.2 -> dbo.src.val DIRECT"},
     .absent = {},
     .no_node_like = {"ROWCOUNT", "CURRENT", "dbo.p5.c", "END"}},
    {.name = "ProcedureBeforeATriggerRunsOnItsOwn",
     .dialect = "mysql",
     .sql = "DELIMITER //\n"
            "CREATE PROCEDURE load_orders()\n"
            "BEGIN\n"
            "  INSERT INTO orders_copy (id) SELECT id FROM orders;\n"
            "END //\n"
            "CREATE TRIGGER trg_audit AFTER INSERT ON orders FOR EACH ROW\n"
            "BEGIN\n"
            "  INSERT INTO audit (order_id) VALUES (NEW.id);\n"
            "END //\n"
            "DELIMITER ;\n",
     .present = {"orders.id => orders_copy.id", "orders -> trg_audit TRIGGER on_trigger"},
     .absent = {"__insert_src__.id -> orders_copy.id DIRECT on_trigger",
                "orders.id -> __insert_src__.id DIRECT on_trigger"}},
};

// Parameterized by row, so a failing script is reported under its own name and the other rows
// still run.
class RoutineBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(RoutineBodies, GiveTheirEdges) {
  const BodyCase& row = GetParam();
  parser::NormalizedAST ast = parser::get_default_registry()->parse(row.sql, row.dialect);
  for (const ParseWarning& warning : ast.warnings) {
    // A failed expectation does not end the test, so a batch that did not parse is reported
    // together with the edges that are missing because of it.
    EXPECT_NE(warning.code, "BATCH_PARSE_ERROR") << warning.message;
  }
  // A resolver made anew for the row keeps counters apart, which is why several rows can expect
  // their first guard to be _cond_1.
  LineageGraph graph = LineageResolver().resolve(ast);
  std::vector<std::string> lines = edge_lines(graph);
  for (const std::string& fact : row.present) {
    // A missing path does not tell where it broke, so the message prints the edges there are.
    EXPECT_TRUE(holds(graph, lines, fact)) << fact << "\nedges:\n"
                                           << ::testing::PrintToString(lines);
  }
  for (const std::string& fact : row.absent) {
    EXPECT_FALSE(holds(graph, lines, fact)) << fact;
  }
  for (const std::string& part : row.no_node_like) {
    for (const LineageNode& node : graph.nodes) {
      // A case-sensitive search anywhere in the fqn: "END" would also match a table named VENDOR,
      // so the fragments have to be chosen with the names of the row's script in mind.
      EXPECT_EQ(node.fqn.find(part), std::string::npos) << node.fqn;
    }
  }
  // Two procedures may each create a temporary table of one name with different columns, as dbo.p2
  // and dbo.p3 do with #stage. Those are separate tables and must not be reported as one defined
  // twice.
  for (const ParseWarning& warning : graph.warnings) {
    EXPECT_EQ(warning.message.find("Conflicting DDL"), std::string::npos) << warning.message;
  }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TsqlAndMysql, RoutineBodies, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel::lineage::resolver
