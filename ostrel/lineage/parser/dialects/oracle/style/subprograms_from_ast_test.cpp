/*
 * Checks routine records read from parsed trees instead of tokens. Each text is parsed by sqlkit,
 * its statement pointers go to extract_subprograms_from_ast, and the records are compared as JSON.
 * Most routines here are headers that stop at IS, a form the grammar turns into routine nodes; one
 * with a full body shows what the extractor passes over.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/style/plsql_parser.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

namespace exp = sqlkit::exp;
namespace key = sqlkit::key;

sqlkit::ParseResult parsed(std::string_view sql) {
  return sqlkit::parse(sql, "oracle", sqlkit::ErrorLevel::IGNORE);
}

// Each text parsed on its own (a routine header swallows what follows it), the statements
// gathered in order.
struct Script {
  // Kept beside the pointers because statements refers to nodes of these results and owns none of
  // them.
  std::vector<sqlkit::ParseResult> parses;
  std::vector<sqlkit::Expr*> statements;
};

Script parsed_each(std::initializer_list<const char*> texts) {
  Script script;
  for (const char* sql : texts) {
    script.parses.push_back(parsed(sql));
    for (sqlkit::Expr* node : script.parses.back().statements) script.statements.push_back(node);
  }
  return script;
}

// Types are rendered without naming a dialect, so NUMBER reads DECIMAL and VARCHAR2 reads VARCHAR.
// The untyped p_x and a give no parameter record, and the table and view are skipped by their
// kind.
TEST(PlsqlSubprogramsFromAst, ReadsRoutinesWithTheirParameters) {
  const Script script = parsed_each(
      {"CREATE TABLE t (a NUMBER)",
       "CREATE OR REPLACE PROCEDURE hr.load_p(p_id IN NUMBER, p_out OUT VARCHAR2, p_io IN OUT "
       "NUMBER, p_x) IS",
       "CREATE FUNCTION \"HR\".\"F\"(a) RETURN NUMBER IS", "CREATE PROCEDURE bare IS",
       "CREATE VIEW v AS SELECT a FROM t"});
  EXPECT_EQ(protocol::to_json(PlsqlParser::extract_subprograms_from_ast(script.statements)).dump(),
            R"j([{"name":"hr.load_p","kind":"PROCEDURE","parameters":[)j"
            R"j({"name":"p_id","direction":"IN","data_type":"DECIMAL"},)j"
            R"j({"name":"p_out","direction":"OUT","data_type":"VARCHAR"},)j"
            R"j({"name":"p_io","direction":"INOUT","data_type":"DECIMAL"}]},)j"
            R"j({"name":"HR.F","kind":"FUNCTION","parameters":[]},)j"
            R"j({"name":"bare","kind":"PROCEDURE","parameters":[]}])j");
  EXPECT_EQ(protocol::to_json(PlsqlParser::extract_subprograms_from_ast({})).dump(), "[]");
}

// The tree is edited by hand to reach mark combinations that the header text does not contain.
TEST(PlsqlSubprogramsFromAst, TheFirstInOutMarkDecides) {
  sqlkit::ParseResult script = parsed("CREATE PROCEDURE p(a OUT NUMBER, b IN NUMBER, c) IS");
  ASSERT_EQ(script.statements.size(), 1u);
  sqlkit::Expr* create = script.statements[0];
  // A lower-case kind checks that the extractor folds case and accepts PROC as a kind of its own.
  create->set(key::kind, "proc");
  sqlkit::Arena& arena = create->arena();
  std::span<sqlkit::Expr* const> params = create->this_()->expressions();
  // The untyped c counts among the three nodes here, yet is missing from the two records expected
  // below.
  ASSERT_EQ(params.size(), 3u);
  // a: output only, then input and output.
  params[0]->append(key::constraints, arena.make(exp::InOutColumnConstraint,
                                                 {{key::input_, true}, {key::output, true}}));
  // b: a mark that sets neither.
  params[1]->find_arg(key::constraints).list()[0]->set(key::input_, false);
  EXPECT_EQ(protocol::to_json(PlsqlParser::extract_subprograms_from_ast(script.statements)).dump(),
            R"j([{"name":"p","kind":"PROC","parameters":[)j"
            R"j({"name":"a","direction":"OUT","data_type":"DECIMAL"},)j"
            R"j({"name":"b","direction":"IN","data_type":"DECIMAL"}]}])j");
}

TEST(PlsqlSubprogramsFromAst, SkipsRoutinesTheGrammarLeftAsCommands) {
  sqlkit::ParseResult script =
      parsed("CREATE FUNCTION f(a NUMBER) RETURN NUMBER AS BEGIN RETURN a; END;");
  // Without this, an empty parse would also give the expected empty list and the test would prove
  // nothing.
  ASSERT_FALSE(script.statements.empty());
  EXPECT_EQ(protocol::to_json(PlsqlParser::extract_subprograms_from_ast(script.statements)).dump(),
            "[]");
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
