/*
 * Checks how the "customoracle" dialect reads clauses attached to tables: nested table storage,
 * FETCH row limits and EXTERNAL MODIFY. The storage and FETCH tests compare tree dumps, so that
 * several spellings must lead to one tree. The EXTERNAL MODIFY tests go through a helper that
 * parses the SQL and reduces the first table node to its recorded location, whether it has an
 * alias, and the number of diagnostics.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/oracle.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

class CustomOracleTableClausesTest : public ::testing::Test {
 protected:
  void SetUp() override { register_oracle_dialect(); }
};

// The property keeps only the column phones; neither the storage table nor its options appear,
// which is why one dump serves for all spellings below.
constexpr const char* kEmpWithNestedPhones =
    R"(Create(this=Schema(this=Table(this=Identifier(this="emp")), expressions=[ColumnDef(this=Identifier(this="id"), kind=DataType(this="DECIMAL")), ColumnDef(this=Identifier(this="phones"), kind=DataType(this="USERDEFINED", kind="phone_list"))]), kind="TABLE", properties=Properties(expressions=[NestedTableProperty(this=Column(this=Identifier(this="phones")))])))";

// The second clause leaves out TABLE, which the parser treats as optional. The last has a
// parenthesised storage clause that is skipped by counting parentheses before RETURN is looked
// for.
TEST_F(CustomOracleTableClausesTest, NestedTableStorage) {
  const std::string columns = "CREATE TABLE emp (id NUMBER, phones phone_list) ";
  for (const char* clause :
       {"NESTED TABLE phones STORE AS emp_phones", "NESTED phones STORE AS emp_phones",
        // RETURN is not the storage table's alias, and AS LOCATOR no query
        "NESTED TABLE phones STORE AS emp_phones RETURN AS LOCATOR",
        "NESTED TABLE phones STORE AS emp_phones (TABLESPACE users) RETURN "
        "AS VALUE"}) {
    std::vector<std::string> diagnostics;
    EXPECT_EQ(parse_dump(columns + clause, "customoracle", &diagnostics), kEmpWithNestedPhones)
        << clause;
    EXPECT_TRUE(diagnostics.empty()) << clause;
  }
}

// Looking for CREATE TABLE emp as well keeps an empty result from passing the NESTED check.
TEST_F(CustomOracleTableClausesTest, GeneratedSqlLeavesTheNestedClauseOut) {
  sqlkit::ParseResult parsed = sqlkit::parse(
      "CREATE TABLE emp (id NUMBER, phones phone_list) NESTED TABLE phones STORE AS emp_phones",
      "customoracle");
  const std::string sql = parsed.statements.front()->sql("customoracle");
  EXPECT_EQ(sql.find("NESTED"), std::string::npos) << sql;
  EXPECT_NE(sql.find("CREATE TABLE emp"), std::string::npos) << sql;
}

// APPROX and EXACT are consumed without a trace, a missing FIRST or NEXT defaults to FIRST, and
// the PARTITIONS BY list (region, 2) is read and dropped. All four therefore equal the plain form
// with count 3.
TEST_F(CustomOracleTableClausesTest, FetchApproxAndExactReadAsAPlainFetch) {
  const std::string plain = parse_dump("SELECT * FROM s FETCH FIRST 3 ROWS ONLY", "oracle");
  for (const char* sql :
       {"SELECT * FROM s FETCH APPROX FIRST 3 ROWS ONLY",
        "SELECT * FROM s FETCH EXACT FIRST 3 ROWS ONLY", "SELECT * FROM s FETCH 3 ROWS ONLY",
        "SELECT * FROM s FETCH APPROX FIRST 3 PARTITIONS BY region, 2 ROWS ONLY"}) {
    EXPECT_EQ(parse_dump(sql, "customoracle"), plain) << sql;
  }
  EXPECT_EQ(
      parse_dump("SELECT * FROM s FETCH NEXT 10 ROWS ONLY", "customoracle"),
      R"(Select(expressions=[Star()], from_=From(this=Table(this=Identifier(this="s"))), limit=Fetch(direction="NEXT", count=Literal(this="10"), limit_options=LimitOptions(rows=true))))");
}

// The external file a query's EXTERNAL MODIFY names, and the table's alias, if any.
struct ExternalTable {
  // Empty when the table has no location argument at all.
  std::optional<std::string> location;
  bool aliased = false;
  size_t diagnostics = 0;
};

// Parses at WARN level, so that problems are counted in the list and a tree still comes back. The
// SQL must contain a table, because the result of find is used without a null check.
ExternalTable external_table(const std::string& sql) {
  std::vector<std::string> diagnostics;
  sqlkit::ParseResult parsed =
      sqlkit::parse(sql, "customoracle", sqlkit::ErrorLevel::WARN, &diagnostics);
  const sqlkit::Expr* table = parsed.statements.front()->find(sqlkit::exp::Table);
  ExternalTable out;
  if (table->has_arg(oracle_keys::kExternalLocation)) {
    out.location = std::string(table->text(oracle_keys::kExternalLocation));
  }
  out.aliased = table->arg(sqlkit::key::alias).node() != nullptr;
  out.diagnostics = diagnostics.size();
  return out;
}

// In the second case LOCATION arms the search, 'a.csv' is taken and disarms it, and 'b.csv' is
// passed over. The later LOCATION arms it again, but a path is already set, so 'c.csv' is ignored.
// A directory prefix such as data_dir: is not a string token and does not count.
TEST_F(CustomOracleTableClausesTest, ExternalModifyRecordsTheFirstLocation) {
  const std::string from = "SELECT * FROM ext_sales EXTERNAL MODIFY ";
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"(DEFAULT DIRECTORY data_dir LOCATION ('sales_2024.csv') REJECT LIMIT UNLIMITED)",
       "sales_2024.csv"},
      {"(LOCATION ('a.csv', 'b.csv') LOCATION ('c.csv'))", "a.csv"},
      {"(LOCATION (data_dir:'sales_2024.csv'))", "sales_2024.csv"},
      {"(ACCESS PARAMETERS (RECORDS DELIMITED BY NEWLINE) LOCATION ('x.dat'))", "x.dat"},
      {"(DEFAULT DIRECTORY d)", std::nullopt},
  };
  for (const auto& [clause, location] : cases) {
    ExternalTable table = external_table(from + clause);
    EXPECT_EQ(table.location, location) << clause;
    // sqlkit first takes EXTERNAL for an alias; the parser must have removed it again.
    EXPECT_FALSE(table.aliased) << clause;
    EXPECT_EQ(table.diagnostics, 0u) << clause;
  }
}

// With nothing after EXTERNAL, parse_table returns early and the alias stays. With MODIFY, the
// alias is removed before the parenthesis is looked for, so it is gone even when none follows.
TEST_F(CustomOracleTableClausesTest, ExternalWithoutModifyOrParenthesis) {
  ExternalTable alias_only = external_table("SELECT * FROM ext_sales EXTERNAL");
  EXPECT_TRUE(alias_only.aliased);
  EXPECT_FALSE(alias_only.location);

  // MODIFY is consumed; the rest is left for the statement loop to report.
  ExternalTable no_paren =
      external_table("SELECT * FROM ext_sales EXTERNAL MODIFY REJECT LIMIT 10");
  EXPECT_FALSE(no_paren.aliased);
  EXPECT_FALSE(no_paren.location);
  EXPECT_GT(no_paren.diagnostics, 0u);
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
