/*
 * Exercises the PL/SQL style from the outside: scripts go through parse or can_handle, and the
 * outcome is compared as JSON or as working text. One parse gives both the records that describe
 * the units and the text in which markers replace them, so the first tests check the two together.
 * The last two tests take the longer way through the shared registries, from a dialect name to the
 * style and on to the adapter's extra data.
 */
#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "ostrel/lineage/parser/registry/registry.hpp"
#include "ostrel/lineage/parser/styles/builtin_styles.hpp"
#include "ostrel/lineage/parser/styles/style_registry.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

// The loop tests the unit's extent: END LOOP must not be taken for the routine's END, or part of
// the body would stay behind the marker.
TEST(PlsqlStyle, DescribesARoutineWithAQualifiedNameAndItsParameters) {
  const PlsqlParser parser;
  const StyleParseResult result = parser.parse(
      "CREATE OR REPLACE PROCEDURE hr.raise_sal(p_pct IN OUT NOCOPY NUMBER) AS BEGIN FOR r IN "
      "(SELECT id, sal FROM emp) LOOP INSERT INTO hist (id, sal) VALUES (r.id, r.sal * p_pct); "
      "END LOOP; END;",
      "oracle");
  // IN OUT NOCOPY NUMBER splits into direction INOUT and type NUMBER; NOCOPY lands in neither
  // field.
  EXPECT_EQ(
      protocol::to_json(result.subprograms).dump(),
      R"j([{"name":"hr.raise_sal","kind":"PROCEDURE","parameters":[{"name":"p_pct","direction":"INOUT","data_type":"NUMBER"}]}])j");
  EXPECT_EQ(
      protocol::to_json(result.pkg_variables).dump(),
      R"j([{"name":"p_pct","direction":"INOUT","data_type":"NUMBER","subprogram":"hr.raise_sal","package":""}])j");
  EXPECT_EQ(result.working_sql, "-- stripped PL/SQL PROCEDURE hr.raise_sal");
  EXPECT_TRUE(result.extra_statements.empty());
  EXPECT_TRUE(result.trigger_info.empty());
}

// Records run from the last unit to the first, while the markers in the working text keep the
// order of the script.
TEST(PlsqlStyle, ReplacesEachUnitAndListsTheLastFirst) {
  const PlsqlParser parser;
  const StyleParseResult result = parser.parse(
      "SELECT 1 FROM dual;\n"
      "CREATE PROCEDURE Add_Emp (p_id NUMBER, p_name VARCHAR2) IS BEGIN NULL; END;\n"
      "CREATE PACKAGE emp_pkg AS PROCEDURE hire (p_id NUMBER); END emp_pkg;\n"
      "CREATE TRIGGER trg_a BEFORE INSERT ON emp FOR EACH ROW BEGIN NULL; END;\n"
      "CREATE TRIGGER trg_b AFTER DELETE ON emp BEGIN NULL; END;\n"
      "CREATE FUNCTION f RETURN NUMBER AS BEGIN RETURN 1; END f;",
      "oracle");
  EXPECT_EQ(result.working_sql,
            "SELECT 1 FROM dual;\n"
            "-- stripped PL/SQL PROCEDURE Add_Emp\n"
            "-- stripped PL/SQL PACKAGE emp_pkg\n"
            "-- stripped PL/SQL TRIGGER trg_a\n"
            "-- stripped PL/SQL TRIGGER trg_b\n"
            "-- stripped PL/SQL FUNCTION f");
  // The package gives one record of its own. The procedure hire declared inside it gives none, and
  // its p_id is not counted among the variables below.
  EXPECT_EQ(
      protocol::to_json(result.subprograms).dump(),
      R"j([{"name":"f","kind":"FUNCTION","parameters":[]},{"name":"emp_pkg","kind":"PACKAGE","parameters":[]},)j"
      R"j({"name":"Add_Emp","kind":"PROCEDURE","parameters":[{"name":"p_id","direction":"IN","data_type":"NUMBER"},{"name":"p_name","direction":"IN","data_type":"VARCHAR2"}]}])j");
  // Both variables belong to Add_Emp. The size is asserted first because element 1 is read next.
  ASSERT_EQ(result.pkg_variables.size(), 2u);
  EXPECT_EQ(protocol::to_json(result.pkg_variables[1])["subprogram"], "Add_Emp");
  // Trigger headers are not read, so both triggers have an empty function and table name. The map
  // folds them into one entry under the empty key, while the list keeps an empty record for each.
  EXPECT_EQ(protocol::to_json(result.trigger_tables).dump(), R"({"":""})");
  EXPECT_EQ(protocol::to_json(result.trigger_info).dump(), "[{},{}]");
}

// A marker is a line comment and would swallow code that follows on its line. With SELECT behind
// the unit a line break is inserted and the blank before SELECT stays; with only two blanks before
// an existing line break, nothing is added.
TEST(PlsqlStyle, CodeAfterAUnitOnItsLineStaysCode) {
  const PlsqlParser parser;
  const std::pair<const char*, const char*> cases[] = {
      {"CREATE PROCEDURE p AS BEGIN NULL; END; SELECT a FROM t;",
       "-- stripped PL/SQL PROCEDURE p\n SELECT a FROM t;"},
      {"CREATE PROCEDURE p AS BEGIN NULL; END;  \nSELECT a FROM t;",
       "-- stripped PL/SQL PROCEDURE p  \nSELECT a FROM t;"},
      // A line break inside a quoted name would end the marker early.
      {"CREATE PROCEDURE \"a\nDROP\" AS BEGIN NULL; END;", "-- stripped PL/SQL PROCEDURE a DROP"},
  };
  for (const auto& [sql, working] : cases)
    EXPECT_EQ(parser.parse(sql, "oracle").working_sql, working);
}

// An anonymous DECLARE block is no CREATE unit, and the tokenizer rejects the unterminated string.
// Both must come back unchanged and without records, just like plain SQL.
TEST(PlsqlStyle, LeavesTextWithoutUnitsAsItIs) {
  const PlsqlParser parser;
  for (const char* sql : {"", "SELECT a FROM t;", "DECLARE v NUMBER; BEGIN NULL; END;",
                          "SELECT 'unterminated FROM t"}) {
    const StyleParseResult result = parser.parse(sql, "oracle");
    EXPECT_EQ(result.working_sql, sql);
    EXPECT_TRUE(result.subprograms.empty());
    EXPECT_TRUE(result.pkg_variables.empty());
    EXPECT_TRUE(result.trigger_tables.empty());
  }
}

// The probe is looser than a parse: a plain query with IS NOT NULL passes, and so does a header
// without a body. THIS ISBEGIN shows that keywords count only as whole words, and the last two
// cases that dollar-quoted bodies are turned down despite their BEGIN and END.
TEST(PlsqlStyle, ContentProbe) {
  const PlsqlParser parser;
  const std::pair<const char*, bool> cases[] = {
      {"CREATE PROCEDURE p AS BEGIN NULL; END;", true},
      {"SELECT a FROM t WHERE b IS NOT NULL;", true},
      {"CREATE FUNCTION f RETURN INT AS DECLARE", true},
      {"v_x IS NUMBER DEFAULT := 1", true},
      {"x IS a := 1", false},
      {"SELECT a AS b FROM t", false},
      {"SELECT a FROM t", false},
      {"THIS ISBEGIN", false},
      {"CREATE PROCEDURE p(a IN NUMBER) IS\n  CURSOR c IS SELECT a FROM t;", true},
      {"CREATE PACKAGE BODY k AS\n  PROCEDURE p IS", true},
      {"CREATE PROCEDURE p IS\n  v_name emp.name%TYPE;", true},
      {"CREATE PROCEDURE p IS\n  v_name VARCHAR2(30);", true},
      {"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql", false},
      {"DO $$ BEGIN NULL; END $$", false},
  };
  for (const auto& [sql, handled] : cases) EXPECT_EQ(parser.can_handle(sql), handled) << sql;
}

// The registry is shared state, so it is emptied before the built-in styles go in and again
// afterwards. The query holds no unit, so the dialect name has to lead to the style.
TEST(PlsqlStyle, IsTheRegisteredStyleOfTheOracleFamily) {
  StyleParserRegistry::clear();
  for (StyleParserMaker make : builtin_style_parsers()) StyleParserRegistry::register_(make());
  for (const char* dialect : {"oracle", "dameng", "oceanbase_oracle", "oscar", "gaussdb"}) {
    std::shared_ptr<const StyleParser> parser =
        StyleParserFactory::for_sql("SELECT 1 FROM dual", dialect);
    ASSERT_NE(parser, nullptr) << dialect;
    EXPECT_EQ(parser->text_form(), "<PlsqlParser(plsql)>") << dialect;
  }
  StyleParserRegistry::clear();
}

// Goes through the default registry, with a closing slash after the unit, and expects the same
// routine record as the direct parse above.
TEST(PlsqlStyle, ReachesTheOracleAdaptersSideData) {
  const NormalizedAST parsed = get_default_registry()->parse(
      "CREATE OR REPLACE PROCEDURE hr.raise_sal(p_pct IN OUT NOCOPY NUMBER) AS\n"
      "  v_n NUMBER;\n"
      "BEGIN\n"
      "  FOR r IN (SELECT id, sal FROM emp) LOOP\n"
      "    INSERT INTO hist (id, sal) VALUES (r.id, r.sal * p_pct);\n"
      "  END LOOP;\n"
      "END;\n/\n",
      "oracle");
  // Asserted because reading an empty optional on the next line would be undefined.
  ASSERT_TRUE(parsed.extra.subprograms.has_value());
  EXPECT_EQ(
      protocol::to_json(*parsed.extra.subprograms).dump(),
      R"j([{"name":"hr.raise_sal","kind":"PROCEDURE","parameters":[{"name":"p_pct","direction":"INOUT","data_type":"NUMBER"}]}])j");
  ASSERT_TRUE(parsed.extra.pkg_variables.has_value());
  EXPECT_EQ(protocol::to_json((*parsed.extra.pkg_variables)[0])["subprogram"], "hr.raise_sal");
  // The routine is read whole: its variables are its tree's, none the script's.
  EXPECT_FALSE(parsed.extra.oracle_variables.has_value());
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
