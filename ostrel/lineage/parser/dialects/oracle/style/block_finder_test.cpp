#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

using Texts = std::vector<std::string>;

// Each unit as "KIND name: covered text".
Texts units_of(std::string_view sql) {
  Texts out;
  for (const PlsqlBlock& block : PlsqlParser::find_plsql_blocks(sql)) {
    out.push_back(block.kind + " " + block.name + ": " +
                  std::string(sql.substr(block.start, block.end - block.start)));
  }
  return out;
}

struct UnitCase {
  const char* sql;
  Texts units;
};

TEST(PlsqlBlockFinder, RoutinesEndAtTheirOwnEnd) {
  const UnitCase cases[] = {
      {"CREATE OR REPLACE PROCEDURE add_emp (p_id IN NUMBER) AS BEGIN INSERT INTO emp VALUES "
       "(p_id); END add_emp; SELECT 1 FROM dual;",
       {"PROCEDURE add_emp: CREATE OR REPLACE PROCEDURE add_emp (p_id IN NUMBER) AS BEGIN INSERT "
        "INTO emp VALUES (p_id); END add_emp;"}},
      // END IF, END LOOP and a CASE's END (statement or expression) close no routine.
      {"CREATE PROCEDURE p IS BEGIN IF a THEN NULL; END IF; FOR r IN (SELECT 1 FROM d) LOOP "
       "x := CASE WHEN 1 = 1 THEN 2 END; END LOOP; CASE y WHEN 1 THEN NULL; END CASE; END; tail",
       {"PROCEDURE p: CREATE PROCEDURE p IS BEGIN IF a THEN NULL; END IF; FOR r IN (SELECT 1 FROM "
        "d) LOOP x := CASE WHEN 1 = 1 THEN 2 END; END LOOP; CASE y WHEN 1 THEN NULL; END CASE; "
        "END;"}},
      // A subprogram declared inside the routine takes its own END; a forward declaration none.
      {"CREATE FUNCTION f (a NUMBER) RETURN NUMBER AS v NUMBER := CASE WHEN a > 0 THEN 1 END; "
       "PROCEDURE later; PROCEDURE inner IS BEGIN NULL; END inner; PROCEDURE later IS BEGIN NULL; "
       "END; BEGIN DECLARE w NUMBER; BEGIN NULL; END; RETURN a; END f; tail",
       {"FUNCTION f: CREATE FUNCTION f (a NUMBER) RETURN NUMBER AS v NUMBER := CASE WHEN a > 0 "
        "THEN 1 END; PROCEDURE later; PROCEDURE inner IS BEGIN NULL; END inner; PROCEDURE later "
        "IS BEGIN NULL; END; BEGIN DECLARE w NUMBER; BEGIN NULL; END; RETURN a; END f;"}},
      // A routine that calls out to another language has no body: it ends at its semicolon.
      {"CREATE PROCEDURE j (a NUMBER) AS LANGUAGE JAVA NAME 'J.run(int)'; CREATE PROCEDURE k AS "
       "BEGIN NULL; END;",
       {"PROCEDURE j: CREATE PROCEDURE j (a NUMBER) AS LANGUAGE JAVA NAME 'J.run(int)';",
        "PROCEDURE k: CREATE PROCEDURE k AS BEGIN NULL; END;"}},
      // No IS / AS before the semicolon: the header alone, without its semicolon.
      {"CREATE PROCEDURE p (a NUMBER); SELECT 1 FROM dual;",
       {"PROCEDURE p: CREATE PROCEDURE p (a NUMBER)"}},
      {"CREATE PROCEDURE p (a NUMBER", {"PROCEDURE p: CREATE PROCEDURE p (a NUMBER"}},
      // An opener without a closing END runs to the end, or to the next unit.
      {"CREATE PROCEDURE p AS BEGIN NULL;", {"PROCEDURE p: CREATE PROCEDURE p AS BEGIN NULL;"}},
      {"CREATE PROCEDURE a AS BEGIN NULL;\nCREATE TABLE t (x NUMBER);\nCREATE OR REPLACE "
       "PROCEDURE b AS BEGIN NULL; END;",
       {"PROCEDURE a: CREATE PROCEDURE a AS BEGIN NULL;\nCREATE TABLE t (x NUMBER);",
        "PROCEDURE b: CREATE OR REPLACE PROCEDURE b AS BEGIN NULL; END;"}},
      {"CREATE PROCEDURE a CREATE PROCEDURE b AS BEGIN NULL; END;",
       {"PROCEDURE a: CREATE PROCEDURE a", "PROCEDURE b: CREATE PROCEDURE b AS BEGIN NULL; END;"}},
      // Qualified and quoted names are dotted and unquoted.
      {"CREATE PROCEDURE hr.raise_sal AS BEGIN NULL; END;",
       {"PROCEDURE hr.raise_sal: CREATE PROCEDURE hr.raise_sal AS BEGIN NULL; END;"}},
      {"CREATE FUNCTION \"HR\".\"Fn\" RETURN NUMBER IS BEGIN RETURN 1; END \"Fn\";",
       {"FUNCTION HR.Fn: CREATE FUNCTION \"HR\".\"Fn\" RETURN NUMBER IS BEGIN RETURN 1; END "
        "\"Fn\";"}},
  };
  for (const UnitCase& c : cases) EXPECT_EQ(units_of(c.sql), c.units) << c.sql;
}

TEST(PlsqlBlockFinder, PackagesEndAtTheirOwnFinalEnd) {
  const UnitCase cases[] = {
      {"CREATE OR REPLACE PACKAGE emp_pkg IS PROCEDURE hire (p_id NUMBER); FUNCTION n RETURN "
       "NUMBER; END emp_pkg; SELECT 1 FROM dual;",
       {"PACKAGE emp_pkg: CREATE OR REPLACE PACKAGE emp_pkg IS PROCEDURE hire (p_id NUMBER); "
        "FUNCTION n RETURN NUMBER; END emp_pkg;"}},
      {"CREATE PACKAGE emp_pkg AUTHID DEFINER AS g NUMBER; END;",
       {"PACKAGE emp_pkg: CREATE PACKAGE emp_pkg AUTHID DEFINER AS g NUMBER; END;"}},
      // Every member, with its IFs and CASEs, closes inside the body.
      {"CREATE PACKAGE BODY emp_pkg AS PROCEDURE hire (p_id NUMBER) IS BEGIN IF p_id > 0 THEN "
       "NULL; END IF; END hire; FUNCTION n RETURN NUMBER IS BEGIN RETURN CASE WHEN 1 = 1 THEN 1 "
       "END; END n; PROCEDURE ext AS LANGUAGE C NAME \"x\"; END emp_pkg; SELECT 1 FROM dual;",
       {"PACKAGE BODY emp_pkg: CREATE PACKAGE BODY emp_pkg AS PROCEDURE hire (p_id NUMBER) IS "
        "BEGIN IF p_id > 0 THEN NULL; END IF; END hire; FUNCTION n RETURN NUMBER IS BEGIN RETURN "
        "CASE WHEN 1 = 1 THEN 1 END; END n; PROCEDURE ext AS LANGUAGE C NAME \"x\"; END "
        "emp_pkg;"}},
      // An initialisation part is the body's own BEGIN.
      {"CREATE PACKAGE BODY p AS PROCEDURE a IS BEGIN NULL; END; BEGIN g := 1; END p; tail",
       {"PACKAGE BODY p: CREATE PACKAGE BODY p AS PROCEDURE a IS BEGIN NULL; END; BEGIN g := 1; "
        "END p;"}},
      // No IS / AS: the header alone.
      {"CREATE PACKAGE p; SELECT 1 FROM dual;", {"PACKAGE p: CREATE PACKAGE p"}},
      {"CREATE PACKAGE BODY \"HR\".pkg AS END;",
       {"PACKAGE BODY HR.pkg: CREATE PACKAGE BODY \"HR\".pkg AS END;"}},
  };
  for (const UnitCase& c : cases) EXPECT_EQ(units_of(c.sql), c.units) << c.sql;
}

TEST(PlsqlBlockFinder, TriggersEndAtTheirBodysEnd) {
  const UnitCase cases[] = {
      {"CREATE OR REPLACE TRIGGER trg_emp BEFORE INSERT ON emp FOR EACH ROW BEGIN INSERT INTO "
       "emp_log VALUES (1); END; SELECT 1 FROM dual;",
       {"TRIGGER trg_emp: CREATE OR REPLACE TRIGGER trg_emp BEFORE INSERT ON emp FOR EACH ROW "
        "BEGIN INSERT INTO emp_log VALUES (1); END;"}},
      // A CASE in the WHEN condition ends nothing.
      {"CREATE TRIGGER t BEFORE UPDATE ON emp FOR EACH ROW WHEN (CASE WHEN new.a > 0 THEN 1 END "
       "= 1) DECLARE v NUMBER; BEGIN IF v > 0 THEN NULL; END IF; END t; tail",
       {"TRIGGER t: CREATE TRIGGER t BEFORE UPDATE ON emp FOR EACH ROW WHEN (CASE WHEN new.a > 0 "
        "THEN 1 END = 1) DECLARE v NUMBER; BEGIN IF v > 0 THEN NULL; END IF; END t;"}},
      // A CALL body ends at its semicolon or before the "/" after it.
      {"CREATE TRIGGER c AFTER INSERT ON emp FOR EACH ROW CALL log_it(1)\n/\nCREATE PROCEDURE p "
       "AS BEGIN NULL; END;",
       {"TRIGGER c: CREATE TRIGGER c AFTER INSERT ON emp FOR EACH ROW CALL log_it(1)",
        "PROCEDURE p: CREATE PROCEDURE p AS BEGIN NULL; END;"}},
      // A CREATE in a schema trigger's header starts no unit.
      {"CREATE TRIGGER ddl_t BEFORE CREATE OR DROP ON SCHEMA BEGIN NULL; END;",
       {"TRIGGER ddl_t: CREATE TRIGGER ddl_t BEFORE CREATE OR DROP ON SCHEMA BEGIN NULL; END;"}},
      {"CREATE TRIGGER t BEFORE INSERT ON emp; SELECT 1 FROM dual;",
       {"TRIGGER t: CREATE TRIGGER t BEFORE INSERT ON emp"}},
      // Timing points of a compound trigger take their own ENDs.
      {"CREATE TRIGGER hr.ct FOR UPDATE ON emp COMPOUND TRIGGER n NUMBER; BEFORE STATEMENT IS "
       "BEGIN n := 0; END BEFORE STATEMENT; AFTER EACH ROW IS BEGIN n := n + 1; END AFTER EACH "
       "ROW; END ct; tail",
       {"TRIGGER hr.ct: CREATE TRIGGER hr.ct FOR UPDATE ON emp COMPOUND TRIGGER n NUMBER; BEFORE "
        "STATEMENT IS BEGIN n := 0; END BEFORE STATEMENT; AFTER EACH ROW IS BEGIN n := n + 1; "
        "END AFTER EACH ROW; END ct;"}},
  };
  for (const UnitCase& c : cases) EXPECT_EQ(units_of(c.sql), c.units) << c.sql;
}

TEST(PlsqlBlockFinder, TakesOnlyTheCreateStatementsOfUnits) {
  const UnitCase cases[] = {
      {"", {}},
      {"CREATE TABLE t (a NUMBER); CREATE VIEW v AS SELECT a FROM t;", {}},
      {"CREATE OR REPLACE EDITIONABLE PROCEDURE p AS BEGIN NULL; END;", {}},
      {"DECLARE v NUMBER; BEGIN NULL; END;", {}},
      {"-- CREATE PROCEDURE a AS BEGIN NULL; END;\nSELECT 'CREATE PROCEDURE b AS' FROM dual;", {}},
      {"CREATE", {}},
      {"CREATE OR REPLACE", {}},
      // No name before the parameter list: not taken.
      {"CREATE PROCEDURE (a NUMBER) AS BEGIN NULL; END;", {}},
      // The tokenizer rejects the text.
      {"CREATE PROCEDURE p AS BEGIN x := 'open; END;", {}},
  };
  for (const UnitCase& c : cases) EXPECT_EQ(units_of(c.sql), c.units) << c.sql;
}

TEST(PlsqlBlockFinder, ReadsTheParametersAfterAQualifiedName) {
  const std::vector<PlsqlBlock> blocks = PlsqlParser::find_plsql_blocks(
      "CREATE OR REPLACE PROCEDURE hr.raise_sal(p_pct IN OUT NOCOPY NUMBER) AS BEGIN NULL; END;");
  ASSERT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks[0].params.size(), 1u);
  EXPECT_EQ(blocks[0].params[0].name, "p_pct");
  EXPECT_EQ(blocks[0].params[0].direction, "INOUT");
  EXPECT_EQ(blocks[0].params[0].data_type, "NUMBER");
  EXPECT_EQ(blocks[0].package_name, "");
}

// The parse skips the finder where the probe misses: the probe must hit wherever the finder
// would take a unit.
TEST(PlsqlUnitProbe, HitsWhereverTheFinderTakesAUnit) {
  const std::pair<std::string_view, bool> cases[] = {
      {"INSERT INTO t SELECT a FROM s; CREATE VIEW v AS SELECT procedures_done FROM functions_log;",
       false},
      {"DECLARE v NUMBER; BEGIN UPDATE t SET a = 1; END;", false},
      {"create or replace procedure p as begin null; end;", true},
      {"CREATE/**/FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;", true},
      {"CREATE \"PACKAGE\" pk AS v NUMBER; END;", true},
      {"CREATE OR REPLACE\nTrigger trg BEFORE INSERT ON t FOR EACH ROW BEGIN NULL; END;", true},
      // Text outside ASCII may case-map to a kind: always read.
      {"CREATE PROCEDURE p AS BEGIN INSERT INTO t VALUES ('\xc3\xa9'); END;", true},
  };
  for (const auto& [sql, expected] : cases) {
    EXPECT_EQ(PlsqlParser::may_hold_units(sql), expected) << sql;
    if (!expected) {
      EXPECT_TRUE(units_of(sql).empty()) << sql;
    }
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
