/*
 * Runs the clause rules through whole statements and compares the resulting dumps. Comments and
 * the column of a table-level NOT NULL are absent from the dump, so they are read from the nodes.
 * For adjacent literals, dump also fills a diagnostics vector, in which one exact message is
 * counted.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/postgresql_test_util.hpp"

namespace ostrel::lineage::parser::dialects::postgresql_test {
namespace {

// Must equal the parser's message character for character, since it is compared as a whole.
constexpr std::string_view kAdjacentLiterals =
    "PARSE_ERROR: Same-line adjacent string literals are not valid in PostgreSQL (docs 4.1.2.1). "
    "String concatenation requires a newline.";

// Other messages in the vector do not affect the result. The cast is there because std::count
// returns a signed number.
size_t adjacent_literal_reports(const std::vector<std::string>& diagnostics) {
  return static_cast<size_t>(std::count(diagnostics.begin(), diagnostics.end(), kAdjacentLiterals));
}

// Besides the plain form, the cases cover a quoted cursor, which loses its quotes but keeps its
// case, lower-case keywords with no cursor name, and a column called current that must stay an
// ordinary comparison.
TEST_F(CustomPostgresTest, WhereCurrentOfMarksTheCursorRow) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"UPDATE t SET a = 1 WHERE CURRENT OF c1",
       "Update(this=" + table("t") +
           ", expressions=[EQ(this=Column(this=Identifier(this=\"a\")), "
           "expression=Literal(this=\"1\"))], where=Where(this=Var(this=\"__cursor__c1\")))"},
      {"DELETE FROM t WHERE CURRENT OF \"MyCur\"",
       "Delete(this=" + table("t") + ", where=Where(this=Var(this=\"__cursor__MyCur\")))"},
      {"DELETE FROM t WHERE current of",
       "Delete(this=" + table("t") + ", where=Where(this=Var(this=\"__cursor__unknown\")))"},
      {"DELETE FROM t WHERE current = 1",
       "Delete(this=" + table("t") +
           ", where=Where(this=EQ(this=Column(this=Identifier(this=\"current\")), "
           "expression=Literal(this=\"1\"))))"},
  };
  for (const auto& [sql, expected] : cases) EXPECT_EQ(dump(sql), expected) << sql;

  // The comment follows the cursor's name but is expected on the Where node, with its inner spaces
  // kept.
  Parsed commented = parse("DELETE FROM t WHERE CURRENT OF c /* row */");
  const sqlkit::Expr* where = commented.first()->arg(sqlkit::key::where).node();
  ASSERT_NE(where, nullptr);
  auto comments = where->comments();
  EXPECT_EQ(std::vector<std::string>(comments.begin(), comments.end()),
            std::vector<std::string>{" row "});
}

TEST_F(CustomPostgresTest, TableLevelNotNullNamesItsColumn) {
  Parsed parsed = parse("CREATE TABLE t (a int, not null a)");
  EXPECT_EQ(parsed.first()->dump(),
            "Create(this=Schema(this=" + table("t") +
                ", expressions=[ColumnDef(this=Identifier(this=\"a\"), "
                "kind=DataType(this=\"INT\")), ColumnConstraint(kind=NotNullColumnConstraint())]), "
                "kind=\"TABLE\")");
  // Index 1 is the constraint, after the definition of column a. Its column name is missing from
  // the dump above, so it is checked here.
  const sqlkit::Expr* constraint = parsed.first()->this_()->expressions()[1];
  const sqlkit::Expr* not_null = constraint->arg(sqlkit::key::kind).node();
  ASSERT_NE(not_null, nullptr);
  EXPECT_EQ(not_null->this_()->name(), "a");
  // A column's own NOT NULL is sqlkit's.
  EXPECT_EQ(dump("CREATE TABLE t (a int NOT NULL, b int)"),
            test_support::parse_dump("CREATE TABLE t (a int NOT NULL, b int)", "postgres"));
}

TEST_F(CustomPostgresTest, SameLineAdjacentLiteralsAreReported) {
  std::vector<std::string> diagnostics;
  // Both literals are consumed, which leaves the SELECT without expressions.
  EXPECT_EQ(dump("SELECT 'foo' 'bar'", &diagnostics), "Select()");
  EXPECT_EQ(adjacent_literal_reports(diagnostics), 1u);

  // Cleared before each statement so that every count covers one statement.
  diagnostics.clear();
  // The newline makes the pair valid: the literals become one Concat and nothing is reported.
  EXPECT_EQ(dump("SELECT 'foo'\n'bar'", &diagnostics),
            "Select(expressions=[Concat(expressions=[Literal(this=\"foo\", is_string=true), "
            "Literal(this=\"bar\", is_string=true)], coalesce=true)])");
  EXPECT_EQ(adjacent_literal_reports(diagnostics), 0u);

  diagnostics.clear();
  // The first two literals are reported and skipped as a pair; 'c' then stands alone, so there is
  // one report, not two.
  EXPECT_EQ(dump("SELECT 'a' 'b' 'c'", &diagnostics),
            "Select(expressions=[Literal(this=\"c\", is_string=true)])");
  EXPECT_EQ(adjacent_literal_reports(diagnostics), 1u);
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects::postgresql_test
