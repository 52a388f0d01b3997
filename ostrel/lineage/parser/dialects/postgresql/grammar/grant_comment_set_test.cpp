/*
 * Checks the trees for GRANT, REVOKE, COMMENT and SET. Statements that sqlkit can read must keep
 * its nodes, and the others must become Create markers that record their kind. For SET search_path
 * the marker also carries the schema list as JSON text, and as a clause of CREATE FUNCTION the
 * same setting must not swallow the function's body.
 */
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

// The JSON is passed in the form the dump prints, with its quotes and backslashes already escaped.
std::string search_path(std::string_view json) {
  return "Create(this=Identifier(this=\"\", quoted=true), kind=\"SET SEARCH_PATH\", "
         "expression=Literal(this=\"" +
         std::string(json) + "\", is_string=true))";
}

const std::string kSetMarker = "Create(this=Identifier(this=\"\", quoted=true), kind=\"SET\")";

// The expected tree comes from parsing the same text under the plain postgres dialect, so this
// test follows sqlkit's own output.
TEST_F(CustomPostgresTest, GrantRevokeAndCommentKeepSqlkitsNodes) {
  for (const char* sql :
       {"GRANT SELECT ON t TO bob", "GRANT USAGE ON SCHEMA s TO bob",
        "REVOKE ALL ON FUNCTION f(int) FROM PUBLIC", "COMMENT ON TABLE t IS 'x'"}) {
    EXPECT_EQ(dump(sql), test_support::parse_dump(sql, "postgres")) << sql;
  }
}

TEST_F(CustomPostgresTest, UnreadableGrantRevokeAndCommentBecomeMarkers) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GRANT ALL PRIVILEGES ON ALL TABLES IN SCHEMA public TO bob", marker("GRANT")},
      {"REVOKE ALL ON ALL SEQUENCES IN SCHEMA s FROM bob CASCADE", marker("REVOKE")},
      {"COMMENT ON EXTENSION plpgsql IS 'PL/pgSQL procedural language'", marker("COMMENT")},
  };
  for (const auto& [sql, expected] : cases) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(dump(sql, &diagnostics), expected) << sql;
    // A marker must have consumed its whole statement, down to a trailing CASCADE or comment text.
    for (const std::string& line : diagnostics) {
      EXPECT_EQ(line.find("Unexpected token"), std::string::npos) << sql << ": " << line;
    }
  }
}

TEST_F(CustomPostgresTest, SetSearchPathCarriesTheSchemas) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"SET search_path TO app, public, 'audit'",
       search_path(R"([\"app\", \"public\", \"audit\"])")},
      {"set search_path = App, , \"Public\"", search_path(R"([\"App\", \"Public\"])")},
      // A qualified entry keeps its form.
      {"SET search_path TO s.x, public", search_path(R"([\"s.x\", \"public\"])")},
      {"SET search_path TO 'caf\xc3\xa9', b", search_path(R"([\"caf\\u00e9\", \"b\"])")},
      {"SET LOCAL search_path TO a, b", kSetMarker},
      {"SET SESSION AUTHORIZATION 'u'", kSetMarker},
      // sqlkit reads these whole itself.
      {"SET search_path = public",
       "Set(expressions=[SetItem(this=EQ(this=Column(this=Identifier(this=\"search_path\")), "
       "expression=Var(this=\"public\")))])"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;
}

TEST_F(CustomPostgresTest, FunctionSetClauseLeavesTheBody) {
  // The value list goes on after a comma, yet AS and the body belong to the function. The tree
  // records a as the value, while pg_temp is read past and appears nowhere in it.
  const std::string sql =
      "CREATE FUNCTION f() RETURNS int LANGUAGE sql SET search_path = a, pg_temp AS $$ SELECT 1 $$";
  EXPECT_EQ(dump(sql),
            "Create(this=UserDefinedFunction(this=" + table("f") +
                ", wrapped=true), kind=\"FUNCTION\", expression=Heredoc(this=\" SELECT 1 \"), "
                "properties=Properties(expressions=[ReturnsProperty(this=DataType(this=\"INT\")), "
                "LanguageProperty(this=Var(this=\"sql\")), SetConfigProperty(this=Set(expressions=["
                "SetItem(this=EQ(this=Column(this=Identifier(this=\"search_path\")), "
                "expression=Var(this=\"a\")))]))]))");
  // A body before the SET clause is unaffected too.
  EXPECT_NE(dump("CREATE FUNCTION f() RETURNS int AS $$ SELECT 1 $$ LANGUAGE sql SET x = 1, y")
                .find("expression=Heredoc(this=\" SELECT 1 \")"),
            std::string::npos);
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test
