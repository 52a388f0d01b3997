/*
 * Fixes the results of the routine-text functions on short samples, one test per function group.
 * Inputs are mostly one-line routines in several SQL dialects, and the edge cases sit beside the
 * plain ones: unclosed quotes, blank bodies, offsets past the end, look-alikes of dynamic SQL.
 */
#include "ostrel/lineage/source/stored_procedure/procedure_text.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::source::stored_procedure {
namespace {

TEST(ProcedureText, StripCommentsKeepsQuotedTextAndLines) {
  struct Case {
    std::string text;
    std::string stripped;
  };
  const std::vector<Case> cases = {
      {"SELECT 1 -- note\nSELECT 2", "SELECT 1 \nSELECT 2"},
      {"SELECT 1 -- last", "SELECT 1 "},
      {"a /* one\ntwo\nthree */ b", "a \n\n b"},
      {"a /* x /* y */ b */ c", "a  b */ c"},
      {"'--x' \"/*y*/\"", "'--x' \"/*y*/\""},
      {"$$ x -- kept $$", "$$ x -- kept $$"},
      // Tagged runs stay whole too.
      {"$body$ x -- kept $body$ -- gone", "$body$ x -- kept $body$ "},
      {"x := $1; -- gone", "x := $1; "},
      {"'it''s -- here'", "'it''s -- here'"},
      {"'open -- here", "'open -- here"},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_comments(c.text), c.stripped) << c.text;
}

TEST(ProcedureText, ExtractBodyAndLines) {
  const auto body = [](std::string_view text) { return extract_body(text); };
  const std::string declared =
      "CREATE FUNCTION f() RETURNS void AS $$ DECLARE n int; BEGIN n := 1; END; $$ LANGUAGE "
      "plpgsql;";
  const ExtractedBody inner = body(declared);
  EXPECT_EQ(inner.body, " n := 1; ");
  // substr counts bytes and the offset counts code points; they agree here because the sample is
  // pure ASCII.
  EXPECT_EQ(declared.substr(inner.offset, 9), " n := 1; ");
  // Without a leading DECLARE the dollar-quoted text is returned whole, BEGIN and END included.
  EXPECT_EQ(
      body("CREATE FUNCTION f() RETURNS void AS $$ BEGIN n := 1; END; $$ LANGUAGE plpgsql;").body,
      "BEGIN n := 1; END;");
  EXPECT_EQ(body("CREATE PROCEDURE p AS\nBEGIN SELECT 1; END").body, " SELECT 1; ");
  EXPECT_EQ(body("CREATE PROCEDURE p IS v NUMBER; BEGIN v := 1; END p;").body, " v := 1; ");
  // The dollar-quoted run is blank, so the search goes on to the BEGIN after it.
  EXPECT_EQ(body("AS $$   $$ BEGIN x; END").body, " x; ");
  const ExtractedBody whole = body("SELECT 1");
  EXPECT_EQ(whole.body, "SELECT 1");
  EXPECT_EQ(whole.offset, 0u);

  EXPECT_EQ(line_of("abc\ndef", 0), 1u);
  EXPECT_EQ(line_of("abc\ndef", 3), 1u);
  EXPECT_EQ(line_of("abc\ndef", 4), 2u);
  EXPECT_EQ(line_of("é\nx", 2), 2u);
  EXPECT_EQ(line_of("a\nb\n", 99), 3u);
}

TEST(ProcedureText, ExtractVariables) {
  const VariableContext tsql =
      extract_variables("DECLARE @n INT = 5; DECLARE @m INT; SET @n = @n + 1;");
  // The assignment from an expression removes the declared 5 and marks n as dynamic, whereas m,
  // declared without a value, is not dynamic. Names are looked up without the @.
  EXPECT_FALSE(tsql.get("n").has_value());
  EXPECT_TRUE(tsql.is_dynamic("n"));
  EXPECT_FALSE(tsql.is_dynamic("m"));
  const VariableContext mysql = extract_variables("DECLARE v VARCHAR(10) DEFAULT 'x';");
  EXPECT_EQ(mysql.get("v"), "'x'");
  const VariableContext oracle =
      extract_variables("v := 'a' || 'b'; w := 'a' || z; x := 1; x := f(y);\n  v NUMBER := 5;");
  // Assignments come after declarations whatever their place in the text.
  EXPECT_EQ(oracle.get("v"), "'ab'");
  EXPECT_EQ(oracle.get("number"), "5");
  EXPECT_TRUE(oracle.is_dynamic("w"));
  EXPECT_TRUE(oracle.is_dynamic("x"));
  EXPECT_FALSE(oracle.get("x").has_value());
}

TEST(ProcedureText, DetectDynamic) {
  struct Case {
    std::string stmt;
    std::optional<std::string> label;
  };
  // With two constructs in one statement the earlier table row wins, hence DBMS_SQL. The cases
  // without a label are look-alikes: a prepared name followed by USING, a qualified EXEC and a
  // table called execute_log.
  const std::vector<Case> cases = {
      {"EXEC sp_executesql @sql", "sp_executesql"},
      {"EXEC(@sql)", "EXEC(@var)"},
      {"exec immediate 'x'", "EXECUTE IMMEDIATE"},
      {"EXECUTE v_sql", "EXECUTE <var>"},
      {"EXECUTE @sql", "EXECUTE <var>"},
      {"x := DBMS_SQL.OPEN_CURSOR; EXECUTE IMMEDIATE s", "DBMS_SQL"},
      {"EXECUTE format('SELECT %s', t)", "EXECUTE format(\u2026)"},
      {"PREPARE st FROM @q", "PREPARE \u2026 FROM"},
      {"EXECUTE st USING @a", std::nullopt},
      {"CALL s.EXEC(1)", std::nullopt},
      {"SELECT * FROM execute_log", std::nullopt},
      {"INSERT INTO t VALUES (1)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_dynamic(c.stmt), c.label) << c.stmt;
}

TEST(ProcedureText, CursorDefinitionsBeforeTheFirstBegin) {
  // "v NUMBER;" ends the header's statement, so the CURSOR after it opens one of its own. The c2
  // line starts with its name instead of CURSOR and is left out, which leaves two entries.
  const auto cursors = scan_cursor_definitions(
      "CREATE PROCEDURE p IS v NUMBER; CURSOR C_Emp IS SELECT id, name FROM emp WHERE dept = 10;\n"
      "CURSOR c(p_id INT) IS SELECT a FROM t WHERE id = p_id;\n"
      "c2 CURSOR FOR SELECT a FROM t;\nBEGIN NULL; END;");
  ASSERT_EQ(cursors.size(), 2u);
  EXPECT_NE(cursors.at("c_emp").find("FROM emp"), std::string::npos);
  EXPECT_NE(cursors.at("c").find("FROM t"), std::string::npos);
  // Here the header and the cursor share one statement, so nothing is collected.
  EXPECT_TRUE(scan_cursor_definitions(
                  "CREATE PROCEDURE p IS CURSOR c1 IS SELECT a FROM t; BEGIN NULL; END;")
                  .empty());
  EXPECT_TRUE(scan_cursor_definitions("CURSOR c IS SELECT 1;").empty());
}

}  // namespace
}  // namespace ostrel::lineage::source::stored_procedure
