#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

std::string column(std::string_view name) {
  return "Column(this=Identifier(this=\"" + std::string(name) + "\"))";
}

std::string eq(const std::string& left, const std::string& right) {
  return "EQ(this=" + left + ", expression=" + right + ")";
}

std::string cursor(std::string_view name, const std::string& select) {
  return "Anonymous(this=\"" + std::string(name) + "\", expressions=[" + select + "])";
}

// SELECT a FROM t [WHERE ...]
std::string select_a(const std::string& where = "", const std::string& tail = "") {
  return "Select(expressions=[" + column("a") + "], from_=From(this=" + table("t") + ")" +
         (where.empty() ? "" : ", where=Where(this=" + where + ")") + tail + ")";
}

TEST_F(CustomPostgresTest, OpenForQuery) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"OPEN c FOR SELECT a FROM t", cursor("c", select_a())},
      // The first FOR splits: FOR UPDATE stays in the query.
      {"OPEN c FOR SELECT a FROM t FOR UPDATE",
       cursor("c", select_a("", ", locks=[Lock(update=true)]"))},
      {"OPEN c SCROLL FOR SELECT a FROM t", cursor("c SCROLL", select_a())},
      // The query is cut from the source: its literal stays a literal.
      {"OPEN c FOR SELECT a FROM t WHERE x = 'a'",
       cursor("c", select_a(eq(column("x"), "Literal(this=\"a\", is_string=true)")))},
      {"OPEN c FOR EXECUTE 'SELECT a FROM t WHERE b = $1' USING v_id",
       cursor("c", select_a(eq(column("b"), column("v_id"))))},
      // Quotes doubled inside the dynamic text are the tokenizer's to undo.
      {"OPEN c FOR EXECUTE 'SELECT a FROM t WHERE x = ''y'' AND b = $1' USING 'z'",
       cursor("c", select_a("And(this=" + eq(column("x"), "Literal(this=\"y\", is_string=true)") +
                            ", expression=" +
                            eq(column("b"), "Literal(this=\"z\", is_string=true)") + ")"))},
      {"OPEN c", marker("OPEN")},
      {"OPEN c(1, 2)", marker("OPEN")},
      {"OPEN c FOR", marker("OPEN")},
      {"OPEN c FOR EXECUTE 'INSERT INTO t VALUES (1)'", marker("OPEN")},
      {"OPEN c FOR UPDATE t SET a = 1", marker("OPEN")},
      {"OPEN c FOR SELECT FROM FROM", marker("OPEN")},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
}

TEST_F(CustomPostgresTest, OpenForExecuteReplacesWholeParameters) {
  // $1 never rewrites the start of $10, and a parameter inside a quoted text stays.
  std::string values = "v1, v2, v3, v4, v5, v6, v7, v8, v9, v10";
  EXPECT_EQ(
      dump("OPEN c FOR EXECUTE 'SELECT a FROM t WHERE b = $1 AND d = $10 AND e = ''$2''' "
           "USING " +
           values),
      cursor("c", select_a("And(this=And(this=" + eq(column("b"), column("v1")) +
                           ", expression=" + eq(column("d"), column("v10")) + "), expression=" +
                           eq(column("e"), "Literal(this=\"$2\", is_string=true)") + ")")));
  // Values are whole expressions: a comma inside a call does not split them.
  EXPECT_EQ(dump("OPEN c FOR EXECUTE 'SELECT a FROM t WHERE b = $1' USING f(x, y)"),
            cursor("c", select_a(eq(column("b"), "Anonymous(this=\"f\", expressions=[" +
                                                     column("x") + ", " + column("y") + "])"))));
}

// A body the tree road reads whole is the block's tree; one it does not read yet (a cursor loop)
// stays the text the style parser read.
TEST_F(CustomPostgresTest, DoBlocks) {
  const std::string create = "Create(this=Identifier(this=\"__do_block__\"), kind=\"PROCEDURE\", ";
  EXPECT_EQ(dump("DO $body$ BEGIN INSERT INTO t SELECT * FROM s; END $body$ LANGUAGE plpgsql"),
            create + "expression=Block(expressions=[Insert(this=" + table("t") +
                ", expression=Select(expressions=[Star()], from_=From(this=" + table("s") +
                ")))]))");
  const std::string loop = "$$ BEGIN FOR r IN SELECT a FROM s LOOP NULL; END LOOP; END $$";
  EXPECT_EQ(dump("DO " + loop), create + "expression=Heredoc(this=\"" + loop + "\"))");
  EXPECT_EQ(dump("DO"), "Command(this=\"DO\")");
}

TEST_F(CustomPostgresTest, PrepareStoresItsStatement) {
  std::vector<std::string> out = dumps(
      "PREPARE Get_Emp(int) AS SELECT a FROM t WHERE id = $1; "
      "PREPARE get_emp AS SELECT a FROM t; "
      "CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE GET_EMP");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], select_a(eq(column("id"), "Parameter(this=Literal(this=\"1\"))")));
  // The later PREPARE of the same name (any case) replaces the first.
  EXPECT_NE(out[2].find("expression=" + select_a() + ","), std::string::npos) << out[2];

  // Not a statement sqlkit can store: the command fall-back, and nothing stored.
  EXPECT_EQ(dump("PREPARE p AS SHOW search_path"),
            "Command(this=\"search_path\", expression=\"\")");
  EXPECT_EQ(dump("PREPARE p AS SHOW x; CREATE TEMP TABLE r ON COMMIT DROP AS EXECUTE p")
                .find("expression=Select"),
            std::string::npos);
}

TEST_F(CustomPostgresTest, CallStatements) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"CALL load_sales(2024, 'EU')",
       "Anonymous(this=\"load_sales\", expressions=[Literal(this=\"2024\"), "
       "Literal(this=\"EU\", is_string=true)])"},
      {"CALL p()", "Anonymous(this=\"p\")"},
      // The argument keeps its own closing parenthesis.
      {"CALL p(f(1))",
       "Anonymous(this=\"p\", expressions=[Anonymous(this=\"f\", expressions=[Literal(this=\"1\")"
       "])])"},
      {"CALL p(')')", "Anonymous(this=\"p\", expressions=[Literal(this=\")\", is_string=true)])"},
      {"CALL p(1 2)", "Anonymous(this=\"p\", expressions=[Literal(this=\"1 2\", is_string=true)])"},
      {"CALL refresh_all", "Call(this=Identifier(this=\"refresh_all\"))"},
      {"CALL schema1.proc", "Call(this=Identifier(this=\"schema1.proc\", quoted=true))"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
  Parsed call = parse("CALL refresh_all");
  EXPECT_EQ(call.first()->cls(), procedural_nodes().Call);
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test
