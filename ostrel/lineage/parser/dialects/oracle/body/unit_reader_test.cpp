// PL/SQL units found in a script's tokens: where each ends, and whether the tree road reads all
// it holds.
#include "ostrel/lineage/parser/dialects/oracle/body/unit_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/body/unit_tree.hpp"
#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"

namespace ostrel::lineage::parser::plsql_body {
namespace {

// Registers the dialect before looking it up by name, so each test can run alone or in any order.
const sqlkit::Dialect& grammar() {
  dialects::register_oracle_dialect();
  return sqlkit::Dialect::get_or_raise("customoracle");
}

// One script and what read_unit must report at its first token. The rows that expect Rest or None
// leave covered and rest at their defaults, because the test compares those two only for units
// read whole.
struct UnitCase {
  const char* script;
  UnitAt::Kind kind;
  bool covered = true;
  // The text after the unit.
  const char* rest = "";
};

// Turns a token index into script text: end counts tokens, while start is a character offset in
// the script. Cutting at the next token's start drops the white space before it, so a unit
// followed by a newline and INSERT gives a rest that begins at INSERT.
std::string rest_after(const std::string& script, const std::vector<sqlkit::Token>& tokens,
                       std::size_t end) {
  // An end past the last token means the unit took the whole script, and tokens[end] would be out
  // of range.
  if (end >= tokens.size()) return "";
  return script.substr(static_cast<std::size_t>(tokens[end].start));
}

TEST(PlsqlUnitReader, FindsEachUnitsEndAndWhatItHolds) {
  using K = UnitAt::Kind;
  // Some rows differ in a single construct to pin down where covered turns false: FOR r IN c is
  // covered when p declares the cursor c and not covered when it does not. In the row with IF a
  // THEN NULL; END; the IF is never closed by END IF, so the block does not read and Rest is
  // expected.
  const std::vector<UnitCase> cases = {
      {"CREATE OR REPLACE PROCEDURE p(a IN NUMBER) IS v NUMBER := 0; w t.c%TYPE;\n"
       "BEGIN IF a > 0 THEN v := a; ELSIF a < 0 THEN v := -a; ELSE NULL; END IF;\n"
       "LOOP EXIT WHEN v > 9; v := v + 1; END LOOP; WHILE v > 0 LOOP v := v - 1; END LOOP;\n"
       "FOR i IN 1 .. 3 LOOP INSERT INTO t VALUES (i); END LOOP;\n"
       "CASE v WHEN 1 THEN NULL; ELSE NULL; END CASE; <<fin>> NULL; END p; SELECT 1 FROM dual;",
       K::Read, true, "SELECT 1 FROM dual;"},
      {"CREATE FUNCTION f RETURN NUMBER AS BEGIN RETURN 1; END;", K::Read},
      {"create editionable procedure p is cursor c (n number) is select a from t where b = n;\n"
       "v number; begin open c(1); fetch c into v; close c; end;",
       K::Read},
      {"DECLARE v NUMBER; BEGIN BEGIN v := 1; EXCEPTION WHEN OTHERS THEN NULL; END; END;\n"
       "INSERT INTO t VALUES (1);",
       K::Read, true, "INSERT INTO t VALUES (1);"},
      {"<<outer>> BEGIN NULL; END outer;", K::Read},
      {"CREATE PROCEDURE p IS CURSOR c IS SELECT a FROM t; BEGIN FOR r IN c LOOP\n"
       "INSERT INTO u VALUES (r.a); END LOOP; END;",
       K::Read},
      {"CREATE OR REPLACE PACKAGE BODY hr.k AS PROCEDURE q; FUNCTION f RETURN NUMBER IS BEGIN\n"
       "RETURN 1; END f; PROCEDURE q IS BEGIN NULL; END q; END k; SELECT 1 FROM dual;",
       K::Read, true, "SELECT 1 FROM dual;"},
      {"CREATE PROCEDURE p IS BEGIN NULL; EXCEPTION WHEN NO_DATA_FOUND OR TOO_MANY_ROWS THEN\n"
       "v := 1; INSERT INTO t VALUES (v); WHEN OTHERS THEN RAISE; END;",
       K::Read},
      // Constructs the tree road does not read yet: the unit is found whole all the same.
      {"CREATE PROCEDURE p IS BEGIN FOR r IN (SELECT a FROM t) LOOP NULL; END LOOP; END;", K::Read,
       false},
      {"CREATE PROCEDURE p IS BEGIN FOR r IN c(1) LOOP NULL; END LOOP; END;", K::Read, false},
      // A cursor the unit does not declare (a package's) is read statement by statement.
      {"CREATE PROCEDURE p IS BEGIN FOR r IN k.c LOOP NULL; END LOOP; END;", K::Read, false},
      {"CREATE PROCEDURE p IS BEGIN FOR r IN c LOOP NULL; END LOOP; END;", K::Read, false},
      {"CREATE PROCEDURE p IS r t%ROWTYPE; BEGIN NULL; END;", K::Read, false},
      {"CREATE PROCEDURE p IS TYPE r_t IS RECORD (a NUMBER); BEGIN NULL; END;", K::Read, false},
      {"CREATE PROCEDURE p IS PROCEDURE q IS BEGIN NULL; END q; BEGIN q; END;", K::Read, false},
      {"CREATE PROCEDURE p IS BEGIN EXECUTE IMMEDIATE 'DELETE FROM t'; END;", K::Read, false},
      {"CREATE PROCEDURE p IS BEGIN SELECT a BULK COLLECT INTO v FROM t; END;", K::Read, false},
      {"CREATE PROCEDURE p IS BEGIN OPEN rc FOR SELECT a FROM t; END;", K::Read, false},
      {"CREATE PROCEDURE p IS BEGIN r.a := 1; END;", K::Read, false},
      {"CREATE PROCEDURE p IS BEGIN SELECT a INTO v FROM t, s WHERE t.id = s.id(+); END;", K::Read,
       false},
      {"CREATE PACKAGE BODY k AS g NUMBER; PROCEDURE q IS BEGIN NULL; END; END k;", K::Read, false},
      {"CREATE PACKAGE BODY k AS PROCEDURE q IS BEGIN NULL; END; BEGIN q; END k; SELECT 1;",
       K::Read, false, "SELECT 1;"},
      // Units whose end the reader cannot tell keep the rest of the batch.
      {"CREATE PACKAGE k AS PROCEDURE q; END k;", K::Rest},
      {"CREATE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN NULL; END;", K::Rest},
      {"CREATE PROCEDURE p AS LANGUAGE JAVA NAME 'X.y()';", K::Rest},
      {"CREATE PROCEDURE p IS BEGIN IF a THEN NULL; END;", K::Rest},
      // Statements of SQL are no units.
      {"CREATE TABLE t (a NUMBER);", K::None},
      {"SELECT a FROM t;", K::None},
  };
  for (const UnitCase& c : cases) {
    const std::string script = c.script;
    // Token offsets refer to this string, so rest_after has to be given the same script.
    const std::vector<sqlkit::Token> tokens = body_tokens(script, grammar());
    const UnitAt found = read_unit(tokens, 0);
    EXPECT_EQ(found.kind, c.kind) << script;
    // The optional unit is dereferenced below, so both kinds must be Read. On a mismatch the check
    // above has already recorded the failure, and the loop moves on to the next row.
    if (found.kind != UnitAt::Kind::Read || c.kind != UnitAt::Kind::Read) continue;
    EXPECT_EQ(found.unit->covered, c.covered) << script;
    EXPECT_EQ(rest_after(script, tokens, found.unit->end), c.rest) << script;
  }
}

TEST(PlsqlUnitReader, EndsAStatementOfSqlAtItsSemicolon) {
  // The semicolon inside f(a; b) must not end the statement: the expected rest starts after the
  // second semicolon, the first one outside parentheses.
  const std::string script = "SELECT f(a; b) FROM t; SELECT 2 FROM dual";
  const std::vector<sqlkit::Token> tokens = body_tokens(script, grammar());
  EXPECT_EQ(rest_after(script, tokens, statement_end(tokens, 0)), "SELECT 2 FROM dual");
}

}  // namespace
}  // namespace ostrel::lineage::parser::plsql_body
