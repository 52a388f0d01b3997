// Whole scripts through the MySQL style: routine records, side data, working text, warnings.
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/lineage/parser/styles/builtin_styles.hpp"
#include "ostrel/lineage/parser/styles/style_registry.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

using Texts = std::vector<std::string>;

// The family's text reading: MySQL's own grammar reads a routine it parses whole on its tree.
StyleParseResult run_style(std::string_view sql, std::string_view dialect = "doris") {
  // With the default dialect the run does not use "custommysql", which grammar_of picks for
  // "mysql".
  return MysqlParser().parse(sql, dialect);
}

bool contains(const std::vector<std::string>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The branch each conditional extra statement runs under, by the statement's text.
Json branches_of(const StyleParseResult& result) {
  // Facts and statements are parallel lists: entry k of one describes entry k of the other. The
  // result keeps the order of the extra statements, so the tests can compare it as a whole.
  Json branches = Json::array();
  for (std::size_t k = 0; k < result.extra_statement_facts.size(); ++k) {
    const protocol::StatementFacts& facts = result.extra_statement_facts[k];
    // Unguarded statements are left out, and so are conditional ones that carry no branch.
    if (!facts.conditional || !facts.branch) continue;
    Json branch = Json::object();
    branch["statement"] = result.extra_statements.at(k);
    // The branch's own keys, condition and branch_result, are merged next to the statement text to
    // give one flat object.
    branch.update(protocol::to_json(*facts.branch));
    branches.push_back(std::move(branch));
  }
  return branches;
}

// If a text occurs more than once, the first occurrence decides. A missing statement gives a
// marker text instead of a failure here, so the caller's comparison prints it.
std::string routine_of(const StyleParseResult& result, std::string_view statement) {
  auto found = std::find(result.extra_statements.begin(), result.extra_statements.end(), statement);
  if (found == result.extra_statements.end()) return "(no such statement)";
  return result.extra_statement_facts
      .at(static_cast<std::size_t>(found - result.extra_statements.begin()))
      .routine;
}

TEST(MysqlStyle, RegisteredAndRoutedForTheMysqlFamily) {
  // The registry is static and shared by the whole process, so it is emptied first to keep parsers
  // registered elsewhere out of the lookup, and emptied again at the end.
  StyleParserRegistry::clear();
  for (StyleParserMaker make : builtin_style_parsers()) StyleParserRegistry::register_(make());
  for (std::string_view dialect : {"mysql", "gbase", "doris", "oceanbase", "starrocks"}) {
    std::shared_ptr<const StyleParser> parser = StyleParserFactory::for_sql("", dialect);
    // The assertion stops the test before a null parser would be dereferenced.
    ASSERT_NE(parser, nullptr) << dialect;
    EXPECT_EQ(parser->text_form(), "<MysqlParser(mysql)>");
  }
  StyleParserRegistry::clear();
}

TEST(MysqlStyle, DialectsSqlkitDoesNotKnowParseAsMysql) {
  const std::string script = "CREATE PROCEDURE p() BEGIN INSERT INTO t (a) SELECT a FROM s; END;";
  for (std::string_view dialect : {"gbase", "oceanbase", "doris", "starrocks"}) {
    StyleParseResult result;
    // The assertion form names the dialect when a grammar lookup throws, and ends the test before
    // the checks below read a result that was never filled.
    ASSERT_NO_THROW(result = run_style(script, dialect)) << dialect;
    EXPECT_EQ(result.extra_statements, (Texts{"INSERT INTO t (a) SELECT a FROM s"})) << dialect;
    EXPECT_TRUE(result.warnings.empty()) << dialect;
  }
}

// In the case with two blanks, the five characters before CREATE are "HOW" and both blanks, not
// "SHOW" and one, so the lookbehind does not reject it. The backquoted name fails because the
// pattern wants a word character after the blanks. Triggers pass the probe although their bodies
// are not extracted.
TEST(MysqlStyle, ContentProbe) {
  const std::pair<std::string, bool> cases[] = {
      {"DELIMITER $$", true},
      {"create procedure p() begin end", true},
      {"CREATE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW SET x = 1", true},
      {"CREATE EVENT ev ON SCHEDULE EVERY 1 DAY DO SELECT 1", true},
      {"SHOW CREATE PROCEDURE p", false},
      {"SHOW  CREATE PROCEDURE p", true},
      {"CREATE PROCEDURE `p`() BEGIN END", false},
      {"CREATE TABLE t (a INT)", false},
      {"", false},
  };
  for (const auto& [sql, expected] : cases) {
    EXPECT_EQ(MysqlParser().can_handle(sql), expected) << sql;
  }
}

TEST(MysqlStyle, RoutineHeadersWithDefinerOrReplaceAndQuotedNames) {
  // Each pair is a script and the name its record must carry; an empty name means that no routine
  // may be found. Quotes are dropped from the parts of a qualified name and the dot is kept, so
  // `db`.`load` becomes db.load.
  const std::pair<std::string, std::string> cases[] = {
      {"CREATE DEFINER=`u`@`h` PROCEDURE p(IN a INT) BEGIN END", "p"},
      {"CREATE DEFINER = 'u'@'%' FUNCTION f(a INT) RETURNS INT BEGIN RETURN a; END", "f"},
      {"CREATE OR REPLACE PROCEDURE p(IN a INT) BEGIN END", "p"},
      {"CREATE PROCEDURE `db`.`load`(IN a INT) BEGIN END", "db.load"},
      {"SHOW CREATE PROCEDURE p", ""},
  };
  for (const auto& [sql, name] : cases) {
    StyleParseResult result = run_style(sql);
    if (name.empty()) {
      EXPECT_TRUE(result.subprograms.empty()) << sql;
      continue;
    }
    // The size is asserted first because the next lines index the list. Each header that counts as
    // a routine has a first parameter called a, so one check serves them all.
    ASSERT_EQ(result.subprograms.size(), 1u) << sql;
    EXPECT_EQ(result.subprograms[0].name, name) << sql;
    EXPECT_EQ(result.subprograms[0].parameters->at(0).name, "a") << sql;
  }
}

TEST(MysqlStyle, ParametersAreTheFirstRoutinesOwn) {
  // The script sets several traps. The comma inside DECIMAL(10, 2) must not split the parameter, x
  // has no direction and must come out as IN, its CHARSET must not enter the type, and (a INT) in
  // the body looks like a parameter list but is not one.
  StyleParseResult result = run_style(
      "CREATE PROCEDURE p(IN p_id INT, OUT p_total DECIMAL(10, 2), INOUT p_flag TINYINT, x "
      "VARCHAR(50) CHARSET utf8mb4)\nBEGIN\n  SET v = (a INT);\n  UPDATE t SET c = 1;\nEND;\n"
      "CREATE PROCEDURE q(IN other INT) BEGIN DELETE FROM u; END;");
  EXPECT_EQ(protocol::to_json(*result.subprograms[0].parameters).dump(),
            R"j([{"name":"p_id","direction":"IN","data_type":"INT"},)j"
            R"j({"name":"p_total","direction":"OUT","data_type":"DECIMAL(10,2)"},)j"
            R"j({"name":"p_flag","direction":"INOUT","data_type":"TINYINT"},)j"
            R"j({"name":"x","direction":"IN","data_type":"VARCHAR(50)"}])j");
  // A later routine is recorded by name and kind only: q does declare a parameter, yet its list is
  // expected to be empty.
  EXPECT_EQ(protocol::to_json(result.subprograms[1]).dump(),
            R"j({"name":"q","kind":"PROCEDURE","parameters":[]})j");
}

TEST(MysqlStyle, CaseExpressionEndDoesNotCloseTheBody) {
  // The END of the CASE expression is followed by a semicolon, just like the END of a body. Taken
  // for the body's end, it would cut the body after the SET and lose the UPDATE.
  StyleParseResult result = run_style(
      "CREATE PROCEDURE p() BEGIN SET x = CASE WHEN a THEN 1 END; UPDATE t SET c = 2; END;");
  EXPECT_EQ(result.extra_statements,
            (Texts{"SET x = CASE WHEN a THEN 1 END", "UPDATE t SET c = 2"}));
  // The cut runs from BEGIN through END, so the blank before BEGIN and the semicolon after END are
  // what remains.
  EXPECT_EQ(result.working_sql, "CREATE PROCEDURE p() ;");
}

TEST(MysqlStyle, PlaceholderOnlyOutsideLiteralsAndComments) {
  // Here the three dots stand only in a line comment and in a string literal, so neither may count
  // as a placeholder and the INSERT must still come through.
  StyleParseResult quoted = run_style(
      "CREATE PROCEDURE p() BEGIN\n  -- to do ...\n  INSERT INTO t VALUES ('a...');\nEND;");
  EXPECT_TRUE(quoted.warnings.empty()) << protocol::to_json(quoted.warnings).dump();
  EXPECT_EQ(quoted.extra_statements.size(), 1u);

  StyleParseResult elided = run_style("CREATE PROCEDURE p() BEGIN INSERT INTO t ...; END;");
  ASSERT_EQ(elided.warnings.size(), 1u);
  EXPECT_EQ(elided.warnings[0].code, "PARSE_FAILED");
  EXPECT_EQ(elided.warnings[0].message,
            "Body contains placeholder '...' \u2014 the SQL is incomplete.  No lineage extracted "
            "from the body.");
  // The fragment is the stripped text of the whole body, which is why it ends with the semicolon.
  EXPECT_EQ(elided.warnings[0].sql_fragment, "INSERT INTO t ...;");
  EXPECT_TRUE(elided.extra_statements.empty());
  // Even when nothing is extracted from the body, it still leaves the working text.
  EXPECT_EQ(elided.working_sql, "CREATE PROCEDURE p() ;");
}

TEST(MysqlStyle, CursorQueryAfterALineBreak) {
  // The two declarations vary the blanks between CURSOR and its query (a line break before FOR,
  // then a line break and a tab after it), the letter case and the quoting of the name.
  StyleParseResult result = run_style(
      "CREATE PROCEDURE p() BEGIN\n  DECLARE c CURSOR\n    FOR SELECT id FROM orders;\n"
      "  declare `d` cursor for\n\tselect name from people;\n  OPEN c;\nEND;");
  // One node is expected for each declaration, in the order of the script. OPEN c adds none.
  ASSERT_EQ(result.extra_ast_nodes.nodes.size(), 2u);
  const sqlkit::Expr* first = result.extra_ast_nodes.nodes[0];
  EXPECT_TRUE(first->is(dialects::procedural_nodes().CursorDef));
  EXPECT_EQ(first->this_()->name(), "c");
  EXPECT_EQ(result.extra_ast_nodes.nodes[1]->this_()->name(), "d");
}

// A mysqldump-form procedure with a branch, a cursor loop and dynamic SQL.
constexpr std::string_view kLoadSales = R"sql(DELIMITER ;;
CREATE DEFINER=`root`@`localhost` PROCEDURE `load_sales`(IN p_region VARCHAR(20))
BEGIN
  DECLARE v_total DECIMAL(12, 2) DEFAULT 0;
  DECLARE v_id INT;
  DECLARE done INT DEFAULT 0;
  DECLARE c CURSOR FOR SELECT id FROM orders;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  SELECT SUM(amount) INTO v_total FROM orders;
  IF v_total > 1000 THEN
    INSERT INTO big (region, total) VALUES (p_region, v_total);
  ELSE
    UPDATE small SET total = v_total;
  END IF;
  OPEN c;
  FETCH c INTO v_id;
  INSERT INTO copy (id) VALUES (v_id);
  CLOSE c;
  PREPARE stmt FROM 'INSERT INTO audit (r) SELECT region FROM orders';
  EXECUTE stmt;
END ;;
DELIMITER ;
)sql";

TEST(MysqlStyle, MysqldumpProcedureSideData) {
  StyleParseResult result = run_style(kLoadSales);
  EXPECT_EQ(protocol::to_json(result.subprograms).dump(),
            R"j([{"name":"load_sales","kind":"PROCEDURE","parameters":[)j"
            R"j({"name":"p_region","direction":"IN","data_type":"VARCHAR(20)"}]}])j");
  // The three are v_total, v_id and done. The parameter and the cursor are not counted as declared
  // variables.
  EXPECT_EQ(result.pkg_variables.size(), 3u);
  // The column is qualified with its table and the variable with its routine. FETCH c INTO v_id
  // also fills a variable but gives no edge; it is passed on as a statement instead.
  EXPECT_EQ(protocol::to_json(result.pkg_var_edges).dump(),
            R"j([{"src_fqn":"orders.amount","tgt_fqn":"load_sales.v_total",)j"
            R"j("transform_expr":"SUM(amount)","edge_type":"AGGREGATION"}])j");
  // Equal lengths are asserted first because branches_of and routine_of use an index from one list
  // in the other.
  ASSERT_EQ(result.extra_statement_facts.size(), result.extra_statements.size());
  // Both branches name the same condition and differ only in the result, since ELSE runs when the
  // condition fails. The INSERT INTO copy stands after END IF and must not appear here.
  EXPECT_EQ(branches_of(result), Json::parse(R"j([
    {"statement":"INSERT INTO big (region, total) VALUES (p_region, v_total)",
     "condition":"v_total > 1000","branch_result":"TRUE"},
    {"statement":"UPDATE small SET total = v_total","condition":"v_total > 1000",
     "branch_result":"FALSE"}])j"));
  for (std::string_view statement :
       {"INSERT INTO big (region, total) VALUES (p_region, v_total)",
        "UPDATE small SET total = v_total", "INSERT INTO copy (id) VALUES (v_id)",
        "FETCH c INTO v_id", "PREPARE stmt FROM 'INSERT INTO audit (r) SELECT region FROM orders'",
        "EXECUTE stmt"}) {
    EXPECT_TRUE(contains(result.extra_statements, statement)) << statement;
  }
  // Each statement reaches the grammar once.
  std::vector<std::string> sorted = result.extra_statements;
  // Sorting puts equal texts next to each other, so adjacent_find reaches its end only if no
  // statement occurs twice.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  EXPECT_EQ(result.extra_ast_nodes.nodes.size(), 1u);
  for (std::string_view statement : {"EXECUTE stmt", "UPDATE small SET total = v_total",
                                     "INSERT INTO copy (id) VALUES (v_id)"}) {
    EXPECT_EQ(routine_of(result, statement), "load_sales") << statement;
  }
  EXPECT_TRUE(result.warnings.empty()) << protocol::to_json(result.warnings).dump();
  // The DELIMITER lines and the header with its definer stay as written. Only the stretch from
  // BEGIN to the closing delimiter goes.
  EXPECT_EQ(result.working_sql,
            "DELIMITER ;;\nCREATE DEFINER=`root`@`localhost` PROCEDURE `load_sales`(IN p_region "
            "VARCHAR(20))\n;;\nDELIMITER ;\n");
}

TEST(MysqlStyle, ServerPasswordIsMaskedEverywhere) {
  // The port is written as a bare number but comes back as text, like the other options.
  StyleParseResult result = run_style(
      "CREATE SERVER s1 FOREIGN DATA WRAPPER mysql OPTIONS (USER 'etl', PASSWORD 'pw', HOST "
      "'db1', PORT 3306);");
  EXPECT_EQ(protocol::to_json(result.server_defs).dump(),
            R"j([{"name":"s1","wrapper":"mysql","host":"db1","port":"3306","user":"etl",)j"
            R"j("password":"********"}])j");
  // Only the password's value is replaced; its quotes and the remaining options stay, so the
  // statement keeps its form.
  EXPECT_EQ(result.working_sql,
            "CREATE SERVER s1 FOREIGN DATA WRAPPER mysql OPTIONS (USER 'etl', PASSWORD "
            "'********', HOST 'db1', PORT 3306);");
  protocol::SideData extra;
  result.merge_into_extra(extra);
  // The password is searched for in SQL quotes and then in JSON quotes, since the side data could
  // carry it either as raw option text or as a field value.
  EXPECT_EQ(protocol::to_json(*extra.server_defs).dump().find("'pw'"), std::string::npos);
  EXPECT_EQ(protocol::to_json(*extra.server_defs).dump().find("\"pw\""), std::string::npos);
  // Without warnings the optional field stays unset instead of holding an empty list.
  EXPECT_FALSE(extra.style_warnings.has_value());
}

TEST(MysqlStyle, EventWithSchedule) {
  // The schedule text keeps the STARTS part but loses the quotes round its date, while the
  // interval holds just the number and the unit.
  StyleParseResult result = run_style(
      "CREATE EVENT ev ON SCHEDULE EVERY 1 DAY STARTS '2024-01-01' DO BEGIN INSERT INTO daily "
      "(d, total) SELECT odate, SUM(amount) FROM orders GROUP BY odate; END;");
  EXPECT_EQ(protocol::to_json(result.subprograms).dump(),
            R"j([{"name":"ev","kind":"EVENT","parameters":[],"schedule":{"schedule_type":)j"
            R"j("periodic","schedule_text":"EVERY 1 DAY STARTS 2024-01-01","schedule_interval":)j"
            R"j("1 DAY"}}])j");
  EXPECT_EQ(result.extra_statements,
            (Texts{"INSERT INTO daily (d, total) SELECT odate, SUM(amount) FROM orders GROUP BY "
                   "odate"}));
  // Unlike a procedure, an event keeps an empty BEGIN END, because DO has to be followed by a
  // body.
  EXPECT_EQ(result.working_sql,
            "CREATE EVENT ev ON SCHEDULE EVERY 1 DAY STARTS '2024-01-01' DO BEGIN END ;");
}

TEST(MysqlStyle, AlterEventUpdates) {
  // The last RENAME stands after a semicolon, so it does not belong to g: a record takes clauses
  // from its own statement only. Clauses that are not given leave no key in the record.
  StyleParseResult result = run_style(
      "ALTER EVENT e RENAME TO e2; ALTER EVENT f ON SCHEDULE EVERY 5 MINUTE; ALTER EVENT g "
      "ENABLE; RENAME TO h;");
  EXPECT_EQ(protocol::to_json(result.alter_event_updates).dump(),
            R"j([{"name":"e","rename_to":"e2"},{"name":"f","schedule":{"schedule_type":)j"
            R"j("periodic","schedule_text":"EVERY 5 MINUTE","schedule_interval":"5 MINUTE"}},)j"
            R"j({"name":"g"}])j");
}

TEST(MysqlStyle, WhileLoopRecordHoldsBothStatements) {
  StyleParseResult result = run_style(
      "CREATE PROCEDURE p() BEGIN DECLARE v_i INT DEFAULT 0; WHILE v_i < 10 DO INSERT INTO t2 "
      "(a) SELECT a FROM t1 WHERE id = v_i; SET v_i = v_i + 1; END WHILE; END;");
  // The record lists the SET along with the INSERT, although it is no data change, and gives the
  // literal 10 as text.
  EXPECT_EQ(protocol::to_json(result.loop_conditions).dump(),
            R"j([{"condition":"v_i < 10","variables":["v_i"],"literals":["10"],"subprogram":"p",)j"
            R"j("dml_sqls":["INSERT INTO t2 (a) SELECT a FROM t1 WHERE id = v_i",)j"
            R"j("SET v_i = v_i + 1"]}])j");
  EXPECT_EQ(result.extra_statements,
            (Texts{"INSERT INTO t2 (a) SELECT a FROM t1 WHERE id = v_i", "SET v_i = v_i + 1"}));
  // Both run under the loop, and only while its condition holds.
  for (const protocol::StatementFacts& facts : result.extra_statement_facts) {
    // The value is an index into result.loop_conditions, so 0 names the WHILE record checked
    // above.
    EXPECT_EQ(facts.loop_conditions, std::vector<std::size_t>{0});
    EXPECT_TRUE(facts.conditional);
  }
}

TEST(MysqlStyle, BranchesPairWithTheirOwnConditionAndResult) {
  // The first THEN branch is empty. Its position still counts, so the INSERT, though in the first
  // branch that has text, pairs with the second condition, b > 2. Each ELSE is reported under the
  // first condition of its block, with the result FALSE. The CASE operand is joined with its WHEN
  // value, giving (v) = 1.
  StyleParseResult result = run_style(
      "CREATE PROCEDURE p() BEGIN\n"
      "IF a > 1 THEN ELSEIF b > 2 THEN INSERT INTO t VALUES (1); ELSE DELETE FROM t; END IF;\n"
      "CASE v WHEN 1 THEN UPDATE u SET c = 1; ELSE UPDATE u SET c = 0; END CASE;\nEND;");
  Json expected = Json::parse(R"j([
    {"statement":"INSERT INTO t VALUES (1)","condition":"b > 2","branch_result":"TRUE"},
    {"statement":"DELETE FROM t","condition":"a > 1","branch_result":"FALSE"},
    {"statement":"UPDATE u SET c = 1","condition":"(v) = 1","branch_result":"TRUE"},
    {"statement":"UPDATE u SET c = 0","condition":"(v) = 1","branch_result":"FALSE"}])j");
  EXPECT_EQ(branches_of(result), expected);
}

TEST(MysqlStyle, NestedStatementsAreParsedAndWarnedOnce) {
  // The broken SELECT sits two blocks deep, inside a WHILE inside an IF. A warning for each level
  // that opens it would give more than one. The CALL after END WHILE shows that the walk goes on
  // past the failure.
  StyleParseResult result = run_style(
      "CREATE PROCEDURE p() BEGIN IF a THEN WHILE b DO SELECT FROM WHERE; END WHILE; CALL x(); "
      "END IF; END;");
  EXPECT_EQ(result.warnings.size(), 1u) << protocol::to_json(result.warnings).dump();
  EXPECT_TRUE(contains(result.extra_statements, "CALL x()"));
}

// An IF that never closes leaves the rest of the body one part of several statements: its text
// is handed on once, not once per statement.
TEST(MysqlStyle, APartOfSeveralStatementsIsHandedOnOnce) {
  // The header has no parameter list and the body no END either, so the body runs to the end of
  // the script.
  StyleParseResult result = run_style(
      "CREATE PROCEDURE p BEGIN\nIF c;CREATE TABLE d AS SELECT a FROM c;\nINSERT INTO a SELECT 1;");
  EXPECT_EQ(result.extra_statements,
            (Texts{"IF c;CREATE TABLE d AS SELECT a FROM c;\nINSERT INTO a SELECT 1;"}));
  EXPECT_EQ(result.extra_statement_facts.size(), result.extra_statements.size());
}

TEST(MysqlStyle, SelectIntoPairsTargetsAndBindsToItsOwnRoutine) {
  // Columns and targets pair by position: a goes to x and b to y. Plain columns leave the
  // transform text empty and carry no edge type.
  StyleParseResult result = run_style(
      "CREATE PROCEDURE p() BEGIN DECLARE x, y INT; SELECT a, b INTO x, y FROM t; END;\n"
      "CREATE PROCEDURE q() BEGIN DECLARE z INT; SELECT c INTO z FROM u; SELECT d INTO x FROM "
      "w; END;");
  EXPECT_EQ(protocol::to_json(result.pkg_var_edges).dump(),
            R"j([{"src_fqn":"t.a","tgt_fqn":"p.x","transform_expr":""},)j"
            R"j({"src_fqn":"t.b","tgt_fqn":"p.y","transform_expr":""},)j"
            R"j({"src_fqn":"u.c","tgt_fqn":"q.z","transform_expr":""}])j");
  // x is no variable of q: that statement goes to the grammar.
  EXPECT_TRUE(contains(result.extra_statements, "SELECT d INTO x FROM w"));
}

TEST(MysqlStyle, EveryExtractedBodyLeavesTheWorkingTextAndTriggersStay) {
  StyleParseResult result = run_style(
      "create procedure p() begin update t set a = 1; end;\n"
      "CREATE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW BEGIN INSERT INTO log VALUES (1); END;\n"
      "CREATE FUNCTION f() RETURNS INT begin delete from d; return 1; END;");
  // The body of the later function is cut like the first one, with BEGIN in either letter case,
  // while the trigger between them keeps its text.
  EXPECT_EQ(result.working_sql,
            "create procedure p() ;\n"
            "CREATE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW BEGIN INSERT INTO log VALUES (1); "
            "END;\nCREATE FUNCTION f() RETURNS INT ;");
  // The trigger's INSERT is absent, as it stays in the working text. It has no record either, so p
  // and f make up the two subprograms.
  EXPECT_EQ(result.extra_statements, (Texts{"update t set a = 1", "delete from d", "return 1"}));
  EXPECT_EQ(result.subprograms.size(), 2u);
}

TEST(MysqlStyle, EachRunCarriesOnlyItsOwnWarnings) {
  const std::string failing = "CREATE PROCEDURE p() BEGIN SELECT FROM WHERE; END;";
  const std::string clean = "CREATE PROCEDURE p() BEGIN UPDATE t SET a = 1; END;";
  MysqlParser parser;
  // One instance parses the failing script and then the good one, so a warning kept in the parser
  // would show up in the second result.
  StyleParseResult first = parser.parse(failing, "doris");
  StyleParseResult second = parser.parse(clean, "doris");
  EXPECT_EQ(first.warnings.size(), 1u);
  EXPECT_TRUE(second.warnings.empty());

  std::vector<std::thread> threads;
  // The vector gets its full size before the threads start, so each thread writes its own element
  // and nothing is reallocated.
  std::vector<std::size_t> counts(16);
  for (std::size_t t = 0; t < counts.size(); ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      std::string script;
      // The loop runs t % 4 + 1 times. For t = 6 that is three broken statements, so three
      // warnings are expected.
      for (std::size_t k = 0; k <= t % 4; ++k) script += "SELECT FROM WHERE; ";
      StyleParseResult mine =
          parser.parse("CREATE PROCEDURE p() BEGIN " + script + "END;", "mysql");
      counts[t] = mine.warnings.size();
    });
  }
  // All threads are joined before the counts are read.
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 0; t < counts.size(); ++t) EXPECT_EQ(counts[t], t % 4 + 1) << t;
}

TEST(MysqlStyle, DelimiterScriptsEndTheirBodyAtTheirEnd) {
  // END is followed directly by $$ in one script and by a blank and // in the other. Both must
  // give the same form: a semicolon stands where the body was, directly before the delimiter, and
  // the blank is gone.
  const std::pair<std::string, std::string> cases[] = {
      {"DELIMITER $$\nCREATE PROCEDURE p()\nBEGIN\n  UPDATE t SET a = 1;\nEND$$\nDELIMITER ;\n"
       "SELECT 1;",
       "DELIMITER $$\nCREATE PROCEDURE p()\n;$$\nDELIMITER ;\nSELECT 1;"},
      {"DELIMITER //\nCREATE PROCEDURE p()\nBEGIN\n  UPDATE t SET a = 1;\nEND //\nDELIMITER ;\n"
       "SELECT 1;",
       "DELIMITER //\nCREATE PROCEDURE p()\n;//\nDELIMITER ;\nSELECT 1;"},
  };
  for (const auto& [sql, working] : cases) {
    StyleParseResult result = run_style(sql);
    EXPECT_EQ(result.extra_statements, (Texts{"UPDATE t SET a = 1"})) << sql;
    EXPECT_EQ(result.working_sql, working) << sql;
  }
}

TEST(MysqlStyle, EmptyAndRoutineLessScripts) {
  StyleParseResult empty = run_style("");
  EXPECT_TRUE(empty.subprograms.empty());
  EXPECT_EQ(empty.working_sql, "");
  // Statements outside a routine are not taken out: they stay in the working text unchanged and do
  // not appear among the extra statements.
  StyleParseResult plain = run_style("SELECT 1; CREATE TABLE t (a INT);");
  EXPECT_TRUE(plain.subprograms.empty());
  EXPECT_EQ(plain.working_sql, "SELECT 1; CREATE TABLE t (a INT);");
  EXPECT_TRUE(plain.extra_statements.empty());
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
