/*
 * Parses a table and three routines with the T-SQL grammar, passes all the resulting statements to
 * the extractor in one call and compares the records as JSON text. The comparison therefore pins
 * field order and record order as well as the values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

TEST(TsqlSubprogramsFromAst, ReadsProceduresAndFunctions) {
  // Keeps every parse result until the extractor has run, because the statements list holds only
  // raw pointers taken from them.
  std::vector<sqlkit::ParseResult> parses;
  std::vector<sqlkit::Expr*> statements;
  for (const char* sql :
       {"CREATE TABLE t (a INT)",
        "CREATE PROCEDURE dbo.p @a INT, @b VARCHAR(10) OUTPUT, @@c INT AS SELECT 1",
        "CREATE PROC q AS SELECT 1",
        "CREATE FUNCTION f(@a INT) RETURNS INT AS BEGIN RETURN @a END"}) {
    parses.push_back(sqlkit::parse(sql, "tsql", sqlkit::ErrorLevel::IGNORE));
    for (sqlkit::Expr* node : parses.back().statements) statements.push_back(node);
  }
  // A qualified routine goes by its last part.
  EXPECT_EQ(protocol::to_json(TsqlParser::extract_subprograms_from_ast(statements)).dump(),
            R"j([{"name":"p","kind":"PROCEDURE","parameters":[)j"
            R"j({"name":"a","direction":"IN","data_type":"INT"},)j"
            R"j({"name":"b","direction":"OUT","data_type":"VARCHAR(10)"},)j"
            R"j({"name":"c","direction":"IN","data_type":"INT"}]},)j"
            R"j({"name":"q","kind":"PROCEDURE","parameters":[]},)j"
            R"j({"name":"f","kind":"FUNCTION","parameters":[)j"
            R"j({"name":"a","direction":"IN","data_type":"INT"}]}])j");
  // No statements must give an empty array, not null.
  EXPECT_EQ(protocol::to_json(TsqlParser::extract_subprograms_from_ast({})).dump(), "[]");
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
