/*
 * Drives PgplParser with short scripts along three ways in: the static trigger scan, which needs
 * no parser object, can_handle, and parse, whose dialect argument decides which bodies stay in the
 * script. Records are compared field by field or as JSON, and the rewritten script is searched for
 * pieces of the source, so these tests do not depend on its full layout.
 */
#include "ostrel/lineage/parser/dialects/postgresql/style/pgpl_parser.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ostrel::lineage::parser::styles {
namespace {

// The three statements vary the spelling: PROCEDURE and FUNCTION, a function with a schema, FOR
// EACH ROW and a bare STATEMENT, a column list and a WHEN condition.
TEST(PgplParserTriggers, RecordsEachTriggerWithItsOwnFunction) {
  protocol::TextMap tables;
  std::vector<protocol::TriggerInfo> info;
  PgplParser::scan_triggers(
      "CREATE TRIGGER trg_Audit AFTER INSERT OR UPDATE ON Sales.Orders FOR EACH ROW EXECUTE "
      "PROCEDURE Audit_Fn();\n"
      "CREATE TRIGGER t2 BEFORE UPDATE OF a, b ON t STATEMENT EXECUTE FUNCTION audit.fn2();\n"
      "CREATE TRIGGER t3 AFTER DELETE ON u FOR EACH ROW WHEN (OLD.x > 1) EXECUTE FUNCTION f3();",
      tables, info);
  ASSERT_EQ(info.size(), 3u);
  // The dump is compared as text, so the key order counts, and a when_condition that is not set
  // leaves no key.
  EXPECT_EQ(protocol::to_json(info[0]).dump(),
            R"({"name":"trg_Audit","timing":"AFTER","events":["INSERT","UPDATE"],)"
            R"("table_name":"sales.orders","is_statement_level":false})");
  // The event text is upper-cased and then split at " OR " alone, so the comma of the column list
  // does not part it.
  EXPECT_EQ(info[1].events, std::vector<std::string>{"UPDATE OF A, B"});
  EXPECT_EQ(info[1].is_statement_level, true);
  EXPECT_EQ(info[2].when_condition, "OLD.x > 1");
  EXPECT_EQ(protocol::to_json(tables)["audit_fn"], "sales.orders");
  EXPECT_EQ(protocol::to_json(tables)["audit.fn2"], "t");
}

// The quoted function name does not match \w+, so a1 yields neither a record nor a binding, and f2
// is bound to t2.
TEST(PgplParserTriggers, AnUnreadableTriggerNeverTakesALaterTriggersFunction) {
  protocol::TextMap tables;
  std::vector<protocol::TriggerInfo> info;
  PgplParser::scan_triggers(
      "CREATE TRIGGER a1 AFTER INSERT ON t1 EXECUTE PROCEDURE \"Quoted\"();\n"
      "CREATE TRIGGER a2 AFTER INSERT ON t2 EXECUTE PROCEDURE f2();",
      tables, info);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].name, "a2");
  EXPECT_EQ(protocol::to_json(tables), (Json{{"f2", "t2"}}));
}

TEST(PgplParser, DescribesRoutinesAndEmptiesTheirBodies) {
  PgplParser parser;
  std::string sql =
      "CREATE FUNCTION f(p int) RETURNS void AS $$ BEGIN INSERT INTO t (a) VALUES (p); END; $$ "
      "LANGUAGE plpgsql;\nSELECT 1;";
  EXPECT_TRUE(parser.can_handle(sql));
  EXPECT_FALSE(parser.can_handle("CREATE TRIGGER a AFTER INSERT ON t EXECUTE PROCEDURE f();"));
  // A dialect other than "postgres" turns both tree road flags off, so the style processes the
  // body itself.
  StyleParseResult result = parser.parse(sql, "kingbase");
  EXPECT_EQ(parser.style_name(), "pgpl");
  EXPECT_FALSE(result.subprograms.empty());
  // The body is emptied; its statements follow the routine as ordinary SQL.
  EXPECT_EQ(result.working_sql.find("BEGIN"), std::string::npos);
}

// PostgreSQL's grammar reads a DO block or a routine the tree road reads whole: the style leaves
// its body as written (a routine's records stay the style's) and reads the others, and every body
// for a dialect whose grammar reads none.
TEST(PgplParser, LeavesTheBodiesTheTreeRoadReads) {
  PgplParser parser;
  const std::string tree = "DO $$ BEGIN INSERT INTO t (a) VALUES (1); END $$;\n";
  const std::string rows =
      "DO $$ DECLARE r record; BEGIN FOR r IN SELECT a FROM s LOOP NULL; END LOOP; END $$;\n";
  // The two blocks share one script but are judged one by one: the plain INSERT stays byte for
  // byte, the query loop is taken out.
  const std::string working = parser.parse(tree + rows, "postgres").working_sql;
  EXPECT_NE(working.find(tree), std::string::npos) << working;
  EXPECT_EQ(working.find("FOR r IN"), std::string::npos) << working;
  EXPECT_EQ(parser.parse(tree, "kingbase").working_sql.find("BEGIN"), std::string::npos);

  const std::string procedure =
      "CREATE PROCEDURE p(a int) AS $$ BEGIN INSERT INTO t (a) VALUES (a); END $$ "
      "LANGUAGE plpgsql;\n";
  // A function that gives rows, and a body that calls a routine with OUT parameters, stay.
  const std::string function =
      "CREATE FUNCTION f() RETURNS SETOF int AS $$ BEGIN RETURN NEXT 1; END $$ LANGUAGE plpgsql;\n";
  const std::string out_call =
      "CREATE PROCEDURE o(OUT r int) AS $$ BEGIN SELECT 1 INTO r; END $$ LANGUAGE plpgsql;\n"
      "CREATE PROCEDURE c() AS $$ DECLARE v int; BEGIN CALL o(v); END $$ LANGUAGE plpgsql;\n";
  const StyleParseResult routines = parser.parse(procedure + function + out_call, "postgres");
  EXPECT_NE(routines.working_sql.find(procedure), std::string::npos) << routines.working_sql;
  EXPECT_EQ(routines.working_sql.find("RETURN NEXT 1"), std::string::npos) << routines.working_sql;
  EXPECT_EQ(routines.working_sql.find("CALL o(v)"), std::string::npos) << routines.working_sql;
  // p, f, o and c each have a record, whether the body stayed or was emptied.
  EXPECT_EQ(routines.subprograms.size(), 4u);
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
