/*
 * Checks how GaussDB procedural statements parse: dynamic SQL, labels, nested subprograms, cursors
 * and loops. Most tests feed a table of SQL and expected dumps through one comparison, while those
 * about where a statement ends compare the class names of the parsed statements instead. Input the
 * grammar does not take is expected as a Command holding the source text, as a null statement or
 * as a reported problem, so a change to a fallback shows up here just like a change to a tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb_test_util.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using gaussdb_test::dump;
using gaussdb_test::dumps;
using gaussdb_test::problems;
using gaussdb_test::reports;
using Cases = std::vector<std::pair<std::string, std::string>>;
using Strings = std::vector<std::string>;

// Spells the dump of a statement kept as raw text. The rest goes in unescaped and must carry its
// own leading space, because the text after the keyword is kept with its spacing: "EXECUTE" and "
// IMMEDIATE v_sql".
std::string command(const std::string& keyword, const std::string& rest) {
  return "Command(this=\"" + keyword + "\", expression=\"" + rest + "\")";
}

// Uses EXPECT, not ASSERT, so one wrong case does not hide the ones after it; the SQL is streamed
// to tell which case failed.
void expect_dumps(const Cases& cases) {
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
}

// The kinds of the statements a script parses into ("null" for none).
Strings kinds(const std::string& sql) {
  Strings out;
  // The range binds straight to a data member of the parse result, which keeps a returned
  // temporary alive for the whole loop. Going through an accessor function here could leave the
  // statements dangling.
  for (const sqlkit::Expr* statement : gaussdb_test::parse(sql).statements) {
    // A null statement still takes a place in the list, so positions match the script. The null
    // test has to come before cls() is called.
    out.push_back(statement == nullptr ? "null" : std::string(statement->cls()->name()));
  }
  return out;
}

// A string operand gives an ExecuteImmediate node, and adjacent strings give a Concat inside it. A
// variable operand or a prepared statement name falls back to a Command, whose keyword keeps the
// case of the source. One INTO target is a bare Identifier, two become a Tuple. The dump prints
// using before into even though the SQL has INTO first.
TEST(GaussDBProceduralTest, ExecuteImmediate) {
  const Cases cases = {
      {"EXECUTE IMMEDIATE 'DELETE FROM t WHERE id = :1' USING v_id",
       "ExecuteImmediate(this=Literal(this=\"DELETE FROM t WHERE id = :1\", is_string=true), "
       "using=[Identifier(this=\"v_id\")])"},
      {"execute immediate 'SELECT count(*) FROM t' into v_cnt",
       "ExecuteImmediate(this=Literal(this=\"SELECT count(*) FROM t\", is_string=true), "
       "into=Identifier(this=\"v_cnt\"))"},
      // Modes are dropped, the two-word IN OUT included.
      {"EXECUTE IMMEDIATE 'x' USING IN a, OUT b, INOUT c, IN OUT d",
       "ExecuteImmediate(this=Literal(this=\"x\", is_string=true), using=[Identifier(this=\"a\"), "
       "Identifier(this=\"b\"), Identifier(this=\"c\"), Identifier(this=\"d\")])"},
      // A row fetched into several variables keeps them all.
      {"EXECUTE IMMEDIATE 'SELECT a, b FROM t' INTO v_a, v_b USING v_id",
       "ExecuteImmediate(this=Literal(this=\"SELECT a, b FROM t\", is_string=true), "
       "using=[Identifier(this=\"v_id\")], into=Tuple(expressions=[Identifier(this=\"v_a\"), "
       "Identifier(this=\"v_b\")]))"},
      {"EXECUTE IMMEDIATE 'SELECT ' 'x'",
       "ExecuteImmediate(this=Concat(expressions=[Literal(this=\"SELECT \", is_string=true), "
       "Literal(this=\"x\", is_string=true)], coalesce=true))"},
      {"EXECUTE IMMEDIATE v_sql", command("EXECUTE", " IMMEDIATE v_sql")},
      {"execute prepared_stmt(1)", command("execute", " prepared_stmt(1)")},
      {"EXECUTE", command("EXECUTE", "")},
  };
  expect_dumps(cases);
  // Without a comma the USING list ends after a, and the leftover b is reported rather than
  // turning the whole statement into a Command.
  EXPECT_TRUE(reports(problems("EXECUTE IMMEDIATE 'x' USING a b"), "Unexpected token"));
}

// The closing brackets are optional: a label cut to "<<l1>" or "<<l1" gives the same tree as the
// full form. The opening pair is what makes it a label.
TEST(GaussDBProceduralTest, LabelsAndGoto) {
  for (const char* sql : {"<<l1>>", "<< l1 >>", "<<l1>", "<<l1"}) {
    EXPECT_EQ(dump(sql), "Label(this=Identifier(this=\"l1\"))") << sql;
  }
  EXPECT_EQ(dump("GOTO l1"), "Goto(this=Identifier(this=\"l1\"))");
  // A GOTO without its name is still built as a node, so what gets reported is the missing
  // required argument, not a fallback.
  EXPECT_TRUE(reports(problems("GOTO"), "Required keyword: 'this' missing"));
  // A single bracket stays the comparison operator, here with no left operand, so the label rule
  // must not claim it.
  EXPECT_EQ(dump("< l1"), "LT(expression=Column(this=Identifier(this=\"l1\")))");
  // The statement a label marks follows it without a semicolon.
  EXPECT_EQ(kinds("<<retry>> UPDATE t SET a = 1; GOTO retry;"),
            (Strings{"Label", "Update", "Goto"}));
  // The class names alone would also match if the parser had complained on the way, so the same
  // script is checked for reported problems too.
  EXPECT_TRUE(problems("<<retry>> UPDATE t SET a = 1; GOTO retry;").empty());
}

// The header is parsed into a tree, but the body is stored as one string literal without its final
// semicolon. The parentheses and the IS or AS are both needed: "PROCEDURE p IS" and "PROCEDURE p(a
// INT) BEGIN" fall back to a Command. With nothing after IS the node is still built, just without
// an expression.
TEST(GaussDBProceduralTest, NestedSubprograms) {
  const std::string header_p =
      "UserDefinedFunction(this=Table(this=Identifier(this=\"p\")), "
      "expressions=[ColumnDef(this=Identifier(this=\"a\"), kind=DataType(this=\"INT\"))], "
      "wrapped=true)";
  const Cases cases = {
      {"PROCEDURE p(a INT) IS v NUMBER; BEGIN v := a; END;",
       "NestedSubprogram(this=" + header_p +
           ", expression=Literal(this=\"v NUMBER; BEGIN v := a; END\", is_string=true), "
           "kind=\"PROCEDURE\")"},
      // RETURN INT is read and dropped; the name after END belongs to the body.
      {"FUNCTION f(a INT) RETURN INT AS BEGIN RETURN a; END f;",
       "NestedSubprogram(this=UserDefinedFunction(this=Table(this=Identifier(this=\"f\")), "
       "expressions=[ColumnDef(this=Identifier(this=\"a\"), kind=DataType(this=\"INT\"))], "
       "wrapped=true), expression=Literal(this=\"BEGIN RETURN a; END f\", is_string=true), "
       "kind=\"FUNCTION\")"},
      {"PROCEDURE p() IS",
       "NestedSubprogram(this=UserDefinedFunction(this=Table(this=Identifier(this=\"p\")), "
       "wrapped=true), kind=\"PROCEDURE\")"},
      {"PROCEDURE p IS BEGIN NULL; END;", command("PROCEDURE", " p IS BEGIN NULL; END")},
      {"PROCEDURE p(a INT) BEGIN NULL; END;", command("PROCEDURE", " p(a INT) BEGIN NULL; END")},
  };
  expect_dumps(cases);
}

// The body text is the source: literals keep their quotes and semicolons, and the body ends at
// the END that closes it, whatever blocks, CASE expressions and subprograms it holds.
TEST(GaussDBProceduralTest, NestedSubprogramBodiesEndWhereTheyEnd) {
  // One script that starts with a subprogram, the exact body text expected for it, and what has to
  // remain outside it. Checking both sides catches a body that stops early as well as one that
  // swallows the next statement.
  struct Case {
    std::string sql;
    std::string body;
    Strings after;  // the kinds of the statements after the subprogram
  };
  // Each case holds an END that must not finish the body. In the first, "END;" closes only the
  // inner BEGIN, so the body runs on to "END p". In others the early END belongs to a CASE
  // expression, an END IF, an END LOOP, an END CASE, a nested procedure or a string. For the
  // nested procedure q, the body continues past its END with "v INT; BEGIN q(1); END".
  const std::vector<Case> cases = {
      {"PROCEDURE p() IS BEGIN a := 1; BEGIN b := 2; END; c := 'x;y'; END p; SELECT 2;",
       "BEGIN a := 1; BEGIN b := 2; END; c := 'x;y'; END p",
       {"Select"}},
      {"PROCEDURE p() IS BEGIN x := CASE WHEN a THEN 1 END; y := 2; END; SELECT 5;",
       "BEGIN x := CASE WHEN a THEN 1 END; y := 2; END",
       {"Select"}},
      {"PROCEDURE p() IS BEGIN IF x THEN a := 1; END IF; LOOP EXIT; END LOOP; END; SELECT 6;",
       "BEGIN IF x THEN a := 1; END IF; LOOP EXIT; END LOOP; END",
       {"Select"}},
      {"PROCEDURE p() IS BEGIN CASE x WHEN 1 THEN a := 1; END CASE; END; SELECT 7;",
       "BEGIN CASE x WHEN 1 THEN a := 1; END CASE; END",
       {"Select"}},
      {"PROCEDURE p() IS PROCEDURE q(x INT) IS BEGIN x := 1; END; v INT; BEGIN q(1); END; "
       "SELECT 3;",
       "PROCEDURE q(x INT) IS BEGIN x := 1; END; v INT; BEGIN q(1); END",
       {"Select"}},
      {"PROCEDURE p() IS BEGIN msg := 'END;'; END; SELECT 8;",
       "BEGIN msg := 'END;'; END",
       {"Select"}},
  };
  for (const Case& c : cases) {
    sqlkit::ParseResult parsed = gaussdb_test::parse(c.sql);
    // ASSERT leaves the test here, since the next line indexes the first statement.
    ASSERT_FALSE(parsed.statements.empty()) << c.sql;
    const sqlkit::Expr* subprogram = parsed.statements[0];
    // The class must be right before the body is read, because a fallback node would not hold the
    // body in the same place.
    ASSERT_EQ(subprogram->cls()->name(), "NestedSubprogram") << subprogram->dump();
    // For the string literal that holds the body, name() gives its text, so this compares the
    // source characters exactly, inner semicolons and quotes included.
    EXPECT_EQ(subprogram->expression()->name(), c.body) << c.sql;
    Strings after;
    // Starts at 1 because statement 0 is the subprogram itself.
    for (size_t i = 1; i < parsed.statements.size(); ++i) {
      after.emplace_back(parsed.statements[i]->cls()->name());
    }
    EXPECT_EQ(after, c.after) << c.sql;
    EXPECT_TRUE(problems(c.sql).empty()) << c.sql;
  }
  // A forward declaration has no body: the statement after it stays a statement of its own.
  EXPECT_EQ(kinds("PROCEDURE fwd(a INT); SELECT 4;"), (Strings{"Command", "Select"}));
}

// Two word orders lead to the same CursorDef: DECLARE name CURSOR and CURSOR name. What differs
// between them is which extras each accepts, and an extra in the wrong form sends the text to a
// Command.
TEST(GaussDBProceduralTest, CursorDeclarations) {
  const std::string select_a =
      "Select(expressions=[Column(this=Identifier(this=\"a\"))], "
      "from_=From(this=Table(this=Identifier(this=\"t\"))))";
  const std::string cursor_c1 =
      "CursorDef(this=Identifier(this=\"c1\"), expression=" + select_a + ")";
  // Six spellings must give one tree. FOR and IS are interchangeable, and the BINARY, INSENSITIVE,
  // SCROLL and HOLD options are read but leave nothing in the node.
  for (const char* sql :
       {"DECLARE c1 CURSOR FOR SELECT a FROM t",
        "DECLARE c1 BINARY INSENSITIVE NO SCROLL CURSOR WITHOUT HOLD FOR SELECT a FROM t",
        "declare c1 cursor with hold is select a from t", "CURSOR c1 IS SELECT a FROM t",
        "CURSOR c1 NO SCROLL WITH HOLD FOR SELECT a FROM t",
        "CURSOR c1 HOLD FOR SELECT a FROM t"}) {
    EXPECT_EQ(dump(sql), cursor_c1) << sql;
  }
  // Parameters keep just their names; modes, types and defaults are dropped. The fallbacks mark
  // the limits: DECLARE without CURSOR, a parameter list after DECLARE c1 CURSOR, INSENSITIVE
  // after the name in the CURSOR form, an unclosed parameter list, and a missing query.
  const Cases cases = {
      {"CURSOR emp_cur (p_dept IN NUMBER, p_name VARCHAR2(30) DEFAULT 'x') IS SELECT a FROM t",
       "CursorDef(this=Identifier(this=\"emp_cur\"), expression=" + select_a +
           ", params=[\"p_dept\", \"p_name\"])"},
      // The comma inside NUMBER(10, 2) starts no parameter.
      {"CURSOR c (p_amt NUMBER(10, 2), p_flag CHAR) FOR SELECT a FROM t",
       "CursorDef(this=Identifier(this=\"c\"), expression=" + select_a +
           ", params=[\"p_amt\", \"p_flag\"])"},
      {"DECLARE v_total INTEGER", command("DECLARE", " v_total INTEGER")},
      {"DECLARE c1 CURSOR (p INT) FOR SELECT 1",
       command("DECLARE", " c1 CURSOR (p INT) FOR SELECT 1")},
      {"CURSOR c INSENSITIVE FOR SELECT 1", command("CURSOR", " c INSENSITIVE FOR SELECT 1")},
      {"CURSOR c (a INT IS SELECT 1", command("CURSOR", " c (a INT IS SELECT 1")},
      {"CURSOR c IS", command("CURSOR", " c IS")},
      {"CURSOR", command("CURSOR", "")},
  };
  expect_dumps(cases);
}

// Tells apart statements that yield a node, those that yield null, and those kept as a Command.
// FETCH without INTO and a plain OPEN or CLOSE come out as null, whereas a FETCH that never
// reaches a cursor name becomes a Command.
TEST(GaussDBProceduralTest, FetchOpenClose) {
  const std::string fetch_a =
      "CursorFetch(this=Identifier(this=\"c1\"), "
      "variables=[Parameter(this=Identifier(this=\"v_a\"))])";
  // The direction and its count are read and dropped, so eight spellings share one tree. FROM or
  // IN before the cursor may be left out, as in "ABSOLUTE 3 c1".
  for (const char* sql : {"FETCH c1 INTO v_a", "FETCH NEXT FROM c1 INTO v_a",
                          "FETCH FORWARD 5 FROM c1 INTO v_a", "FETCH ABSOLUTE 3 c1 INTO v_a",
                          "FETCH FORWARD ALL FROM c1 INTO v_a", "FETCH PRIOR FROM c1 INTO v_a",
                          "FETCH RELATIVE -1 FROM c1 INTO v_a", "FETCH NEXT IN c1 INTO v_a"}) {
    EXPECT_EQ(dump(sql), fetch_a) << sql;
  }
  // The BULK COLLECT limit is held as the text "100", not as a number node. OPEN ... FOR keeps its
  // USING values as Columns, unlike the plain Identifiers of EXECUTE IMMEDIATE, and drops their IN
  // and IN OUT modes. A parenthesised query stays wrapped in a Subquery.
  const Cases cases = {
      {"FETCH c1 BULK COLLECT INTO t_ids, t_names LIMIT 100",
       "CursorFetch(this=Identifier(this=\"c1\"), "
       "variables=[Parameter(this=Identifier(this=\"t_ids\")), "
       "Parameter(this=Identifier(this=\"t_names\"))], bulk_collect=true, limit=\"100\")"},
      // A direction word right before INTO is the cursor's name.
      {"FETCH next INTO v_a",
       "CursorFetch(this=Identifier(this=\"next\"), "
       "variables=[Parameter(this=Identifier(this=\"v_a\"))])"},
      {"FETCH c1", "null"},
      {"FETCH c1 INTO", "null"},
      {"FETCH", command("FETCH", "")},
      {"FETCH NEXT FROM", command("FETCH", " NEXT FROM")},
      {"OPEN c1", "null"},
      {"CLOSE c1", "null"},
      {"OPEN c1 FOR SELECT a FROM t",
       "OpenFor(this=Identifier(this=\"c1\"), expression=Select(expressions=[Column(this="
       "Identifier(this=\"a\"))], from_=From(this=Table(this=Identifier(this=\"t\")))))"},
      {"OPEN c1 FOR 'SELECT a FROM t WHERE id = :1' USING IN v_id, IN OUT v_x",
       "OpenFor(this=Identifier(this=\"c1\"), expression=Literal(this=\"SELECT a FROM t WHERE id "
       "= :1\", is_string=true), using=[Column(this=Identifier(this=\"v_id\")), "
       "Column(this=Identifier(this=\"v_x\"))])"},
      {"OPEN c1 FOR v_sql USING v_id",
       "OpenFor(this=Identifier(this=\"c1\"), expression=Column(this=Identifier(this=\"v_sql\")), "
       "using=[Column(this=Identifier(this=\"v_id\"))])"},
      {"OPEN c1 FOR (SELECT a FROM t)",
       "OpenFor(this=Identifier(this=\"c1\"), expression=Subquery(this=Select(expressions=["
       "Column(this=Identifier(this=\"a\"))], from_=From(this=Table(this=Identifier(this="
       "\"t\"))))))"},
  };
  expect_dumps(cases);
  // After FOR the statement is committed to an OpenFor, so a missing query is reported as a
  // missing argument.
  EXPECT_TRUE(reports(problems("OPEN c1 FOR"), "Required keyword: 'expression' missing"));
  // The row limit has to be a number here; the variable v_n is left over and reported.
  EXPECT_TRUE(reports(problems("FETCH c1 BULK COLLECT INTO t LIMIT v_n"), "Unexpected token"));
}

// The expression's class tells the kind of loop: Table for a named cursor, Select without a
// Subquery around it for a parenthesised query, Literal plus dynamic_sql for EXECUTE, and Var for
// a numeric range. Body statements are stored as text without semicolons, and the closing END LOOP
// is not among them. Cursor arguments are kept as written, and blank parentheses give no
// call_args. EXECUTE of a variable or of a concatenation gives a null statement.
TEST(GaussDBProceduralTest, CursorForLoops) {
  const Cases cases = {
      {"FOR r IN emp_cur LOOP INSERT INTO t VALUES (r.a); UPDATE u SET x = 1; END LOOP",
       "ForLoop(this=Identifier(this=\"r\"), expression=Table(this=Identifier(this=\"emp_cur\")), "
       "body=[\"INSERT INTO t VALUES (r.a)\", \"UPDATE u SET x = 1\"])"},
      {"FOR r IN emp_cur(dept.section_id, f(a, (b))) LOOP x := 1; END LOOP",
       "ForLoop(this=Identifier(this=\"r\"), expression=Table(this=Identifier(this=\"emp_cur\")), "
       "body=[\"x := 1\"], call_args=\"dept.section_id, f(a, (b))\")"},
      {"FOR r IN emp_cur( ) LOOP x := 1; END LOOP",
       "ForLoop(this=Identifier(this=\"r\"), expression=Table(this=Identifier(this=\"emp_cur\")), "
       "body=[\"x := 1\"])"},
      {"FOR r IN (SELECT a FROM t) LOOP x := r.a; END LOOP",
       "ForLoop(this=Identifier(this=\"r\"), expression=Select(expressions=[Column(this="
       "Identifier(this=\"a\"))], from_=From(this=Table(this=Identifier(this=\"t\")))), "
       "body=[\"x := r.a\"])"},
      {"FOR r IN EXECUTE 'SELECT a FROM t WHERE b = :1' USING IN l_id, OUT l_name LOOP x; END LOOP",
       "ForLoop(this=Identifier(this=\"r\"), expression=Literal(this=\"SELECT a FROM t WHERE b = "
       ":1\", is_string=true), body=[\"x\"], dynamic_sql=true, "
       "using_vars=[Column(this=Identifier(this=\"l_id\")), "
       "Column(this=Identifier(this=\"l_name\"))])"},
      {"FOR r IN EXECUTE 'SELECT 1' LOOP x; END LOOP",
       "ForLoop(this=Identifier(this=\"r\"), expression=Literal(this=\"SELECT 1\", "
       "is_string=true), body=[\"x\"], dynamic_sql=true)"},
      // Numeric loops keep their range as written and their body.
      {"FOR i IN 1..10 LOOP x := i; END LOOP",
       "ForLoop(this=Identifier(this=\"i\"), expression=Var(this=\"1..10\"), body=[\"x := i\"])"},
      {"for i in reverse 1 .. v_n loop x := 'end loop'; end loop",
       "ForLoop(this=Identifier(this=\"i\"), expression=Var(this=\"reverse 1 .. v_n\"), "
       "body=[\"x := 'end loop'\"])"},
      // Keywords inside literals do not count.
      {"FOR r IN c LOOP x := 'loop'; y := 'END LOOP'; END LOOP",
       "ForLoop(this=Identifier(this=\"r\"), expression=Table(this=Identifier(this=\"c\")), "
       "body=[\"x := 'loop'\", \"y := 'END LOOP'\"])"},
      {"FOR r IN EXECUTE l_sql LOOP x; END LOOP", "null"},
      {"FOR r IN EXECUTE 'SELECT ' || l_cols LOOP x; END LOOP", "null"},
  };
  for (const auto& [sql, expected] : cases) {
    // Looks at the first statement only. at(0) throws on an empty list, so a loop that parsed to
    // nothing fails the test cleanly instead of reading past the end.
    EXPECT_EQ(dumps(sql).at(0), expected) << sql;
  }
}

// The inner loop's END LOOP must not close the outer one. In both scripts z still belongs to the
// outer loop, and w is a statement of its own.
TEST(GaussDBProceduralTest, ForLoopEndsAtItsOwnEndLoop) {
  // Nested loops, whether the inner one starts in the first chunk or a later one.
  for (const char* sql : {"FOR a IN c1 LOOP x; FOR b IN c2 LOOP y; END LOOP; z; END LOOP; w;",
                          "FOR a IN c1 LOOP FOR b IN c2 LOOP y; END LOOP; z; END LOOP; w;"}) {
    sqlkit::ParseResult parsed = gaussdb_test::parse(sql);
    // Two statements are expected, the outer loop and w. A loop closed too early would leave z
    // outside as an extra one, and ASSERT protects the indexing below.
    ASSERT_EQ(parsed.statements.size(), 2u) << sql;
    Strings body;
    for (std::string_view text : parsed.statements[0]->arg(sqlkit::key::body).texts()) {
      body.emplace_back(text);
    }
    // z comes after the inner loop, so finding it last proves that the body ran up to the outer
    // END LOOP and did not include it.
    EXPECT_EQ(body.back(), "z") << sql;
    // The inner loop is not turned into a node: its END LOOP remains a text entry of the outer
    // body, right before z.
    EXPECT_EQ(body[body.size() - 2], "END LOOP") << sql;
    EXPECT_EQ(parsed.statements[1]->dump(), "Column(this=Identifier(this=\"w\"))") << sql;
    EXPECT_TRUE(problems(sql).empty()) << sql;
  }
  // A loop still open at the end of the script is reported.
  EXPECT_TRUE(reports(problems("FOR r IN c LOOP x;"), "Expecting END LOOP"));
  // A label after END LOOP is not part of the loop rule, so lbl is left over and reported.
  EXPECT_TRUE(reports(problems("FOR a IN c1 LOOP x; END LOOP lbl;"), "Unexpected token"));
}

// Semicolons cut a script into chunks, and statements with inner semicolons have to take in the
// chunks that follow. Empty chunks and a trailing comment produce no statement. BEGIN depends on
// what comes next: directly before a semicolon it starts a Transaction, while before a statement
// it opens a Block that runs to its END.
TEST(GaussDBProceduralTest, ChunkMerging) {
  const std::vector<std::pair<std::string, Strings>> cases = {
      {"", {}},
      {";;", {}},
      {"SELECT 1;", {"Select"}},
      {"SELECT 1", {"Select"}},
      {"SELECT a FROM t;; SELECT b FROM t", {"Select", "Select"}},
      {"SELECT 1; -- trailing", {"Select"}},
      {"FOR r IN c LOOP INSERT INTO t VALUES (r.a); END LOOP; COMMIT;", {"ForLoop", "Commit"}},
      {"for r in c loop x; end loop; commit;", {"ForLoop", "Commit"}},
      {"PROCEDURE p() IS v INT; w INT; BEGIN a; b; END; SELECT 1;", {"NestedSubprogram", "Select"}},
      {"PROCEDURE p() IS BEGIN IF x THEN a; END IF; b; END;", {"NestedSubprogram"}},
      {"<<l>> FOR r IN c LOOP x; END LOOP;", {"Label", "ForLoop"}},
      {"BEGIN FOR r IN c LOOP x; END LOOP; END;", {"Block"}},
      {"BEGIN; COMMIT;", {"Transaction", "Commit"}},
      {"START TRANSACTION; COMMIT;", {"Transaction", "Commit"}},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(kinds(sql), expected) << sql;
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
