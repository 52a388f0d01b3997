/*
 * Takes MySQL scripts from text to lineage graph and checks that the data of routine bodies
 * arrives where it should. The table-driven test parses a row's script, resolves it, rejects
 * warnings that mean a lost statement, and compares the graph with the row's facts. A separate
 * test generates one very long script and checks its first and last routines. Both rely on the
 * helpers of graph_paths_test.hpp, which read a fact with => as a path and anything else as an
 * exact edge line.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ostrel/lineage.hpp"
#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/resolver/visitors/procedure_visitor/graph_paths_test.hpp"

// Statements of MySQL routine bodies as real code writes them (delimiters, labels, routine
// characteristics, comments between clauses): each is read whole, and its data reaches its target.
namespace ostrel::lineage::resolver {
namespace {

struct MysqlBodyCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must be unique in kCases.
  const char* name;
  const char* sql;
  // "a => b": b is reachable from a along edges.
  std::vector<std::string> present;
  // Mostly crossed pairs, which fail when columns are matched to the wrong target even though the
  // right paths exist too.
  std::vector<std::string> absent;
  // No node's fqn contains any of these.
  std::vector<std::string> no_node_like = {};
};

// In the first row COUNT(*) goes to p_n and MAX(o.item_id) to v_top by position, so item_id must
// reach top_item and never total. That total comes from the earlier SELECT, whose INTO stands at
// its end.
const MysqlBodyCase kCases[] = {
    {.name = "SelectIntoLastAndIntoSeveralLocalTargets",
     .sql = "DELIMITER //\n"
            "CREATE PROCEDURE order_totals(IN p_id INT, OUT p_total DECIMAL(10,2), INOUT p_n INT)\n"
            "BEGIN\n"
            "  DECLARE v_top INT;\n"
            "  SELECT SUM(o.amount) FROM orders o WHERE o.id = p_id INTO p_total;\n"
            "  SELECT COUNT(*), MAX(o.item_id) INTO p_n, v_top FROM order_items o\n"
            "  WHERE o.order_id = p_id;\n"
            "  INSERT INTO order_log (order_id, top_item, total) VALUES (p_id, v_top, p_total);\n"
            "END //\n"
            "DELIMITER ;\n",
     .present = {"orders.amount => order_log.total", "order_items.item_id => order_log.top_item"},
     .absent = {"order_items.item_id => order_log.total"},
     .no_node_like = {"v_top.", "o.item_id"}},
    // INSERT without a column list fills the table's columns by position; what a later query
    // reads of the table names columns, not positions.
    {.name = "PositionalInsertThenAQueryOfSomeColumns",
     .sql = "DELIMITER //\n"
            "CREATE PROCEDURE load_mid()\n"
            "BEGIN\n"
            "  INSERT INTO mid SELECT s.a, s.b, s.c FROM src s;\n"
            "END //\n"
            "DELIMITER ;\n"
            "SELECT c FROM mid;\n",
     .present = {"src.a => mid.a", "src.b => mid.b", "src.c => mid.c"},
     .absent = {"src.a => mid.c", "src.c => mid.a"}},
    {.name = "LabelledBodyAfterCharacteristics",
     .sql = "DELIMITER $$\n"
            "CREATE DEFINER=`app`@`%` PROCEDURE `copy orders`(IN p_min INT)\n"
            "  LANGUAGE SQL\n"
            "  SQL SECURITY DEFINER\n"
            "  COMMENT 'copies the large orders'\n"
            "proc: BEGIN\n"
            "  IF p_min IS NULL THEN\n"
            "    LEAVE proc;\n"
            "  END IF;\n"
            "  -- only the large ones\n"
            "  INSERT INTO orders_copy (id, amount)\n"
            "  SELECT id, amount FROM orders WHERE amount > p_min;\n"
            "END proc$$\n"
            "DELIMITER //\n"
            "CREATE PROCEDURE copy_small()\n"
            "main_block: BEGIN\n"
            "  INSERT INTO small_copy (id) SELECT id FROM orders;\n"
            "END main_block //\n"
            "DELIMITER ;\n",
     .present = {"orders.amount => orders_copy.amount", "orders.id => orders_copy.id",
                 "orders.id => small_copy.id"},
     .absent = {"orders.amount => orders_copy.id"}},
    {.name = "DoStatementsReadQuietly",
     .sql = "DELIMITER ;;\n"
            "CREATE PROCEDURE locked_copy()\n"
            "BEGIN\n"
            "  DO GET_LOCK('copy', 10);\n"
            "  INSERT INTO orders_copy (id) SELECT id FROM orders;\n"
            "  DO RELEASE_LOCK('copy'), SLEEP(0);\n"
            "END;;\n"
            "DELIMITER ;\n",
     .present = {"orders.id => orders_copy.id"},
     .absent = {}},
};

class MysqlBodies : public ::testing::TestWithParam<MysqlBodyCase> {};

TEST_P(MysqlBodies, ReadWholeAndReachTheirTargets) {
  const MysqlBodyCase& row = GetParam();
  parser::NormalizedAST ast = parser::get_default_registry()->parse(row.sql, "mysql");
  LineageGraph graph = LineageResolver().resolve(ast);
  // The parser and the resolver keep separate warning lists; joining them lets one check cover
  // both stages.
  std::vector<ParseWarning> warnings = ast.warnings;
  warnings.insert(warnings.end(), graph.warnings.begin(), graph.warnings.end());
  testing::expect_no_parse_warnings(warnings);
  for (const std::string& part : row.no_node_like) {
    for (const LineageNode& node : graph.nodes) {
      // A plain substring search: o.item_id catches an alias left unresolved but does not match
      // order_items.item_id, where the letter before the dot is s. Likewise v_top. catches a node
      // filed under the variable as if it were a table.
      EXPECT_EQ(node.fqn.find(part), std::string::npos) << node.fqn;
    }
  }
  testing::expect_facts(graph, row.present, row.absent);
}

INSTANTIATE_TEST_SUITE_P(Mysql, MysqlBodies, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A script long enough to be parsed a statement at a time: every routine's body still reaches
// its targets, the first and the last.
TEST(MysqlBodiesOfALongScript, EveryRoutineReachesItsTargets) {
  std::string sql = "DELIMITER //\n";
  int routines = 0;
  // The size is tested before a routine is added, so the last one is complete and the text may
  // pass the limit a little.
  while (sql.size() < 100'000) {
    // Numbering starts at 0 and the counter moves on afterwards, so the last routine is routines -
    // 1. Its number follows from the text size and must be computed, not written in.
    const std::string n = std::to_string(routines++);
    sql += "CREATE PROCEDURE load_" + n + "(IN p_day DATE)\nBEGIN\n  DECLARE v_total INT;\n" +
           "  SELECT SUM(amount) INTO v_total FROM orders_" + n + " WHERE day = p_day;\n" +
           "  IF v_total > 0 THEN\n    INSERT INTO totals_" + n +
           " (day, total) VALUES (p_day, v_total);\n  END IF;\nEND //\n";
  }
  sql += "DELIMITER ;\n";
  LineageGraph graph =
      LineageResolver().resolve(parser::get_default_registry()->parse(sql, "mysql"));
  const std::string last = std::to_string(routines - 1);
  // The value passes through the local v_total and an INSERT inside an IF, so a path is asked for,
  // not a single edge.
  testing::expect_facts(graph,
                        {"orders_0.amount => totals_0.total", "load_0.p_day => totals_0.day",
                         "orders_" + last + ".amount => totals_" + last + ".total"},
                        {});
}

}  // namespace
}  // namespace ostrel::lineage::resolver
