// The Informix, SAP HANA, Spark and Redshift registrations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/informix/grammar.hpp"
#include "ostrel/lineage/parser/dialects/parse_dump_test_util.hpp"
#include "ostrel/lineage/parser/dialects/redshift/grammar.hpp"
#include "ostrel/lineage/parser/dialects/saphana/grammar.hpp"
#include "ostrel/lineage/parser/dialects/spark/grammar.hpp"
#include "sqlkit/parser/dialects/redshift.hpp"
#include "sqlkit/parser/dialects/spark2.hpp"

namespace ostrel::lineage::parser::dialects {
namespace {

using test_support::parse_dump;

// Expected by both the Informix FIRST and the SAP HANA TOP tests: either spelling must end up as a
// Limit node on the Select, with the count kept as literal text.
constexpr const char* kLimitTen =
    "Select(expressions=[Column(this=Identifier(this=\"a\"))], "
    "from_=From(this=Table(this=Identifier(this=\"t\"))), "
    "limit=Limit(expression=Literal(this=\"10\")))";

TEST(Informix, FirstLimitsTheRowsAndMatchesIsLike) {
  register_informix_dialect();
  EXPECT_EQ(parse_dump("SELECT FIRST 10 a FROM t", "informix"), kLimitTen);
  // Lower-case input shows that the two keywords match in any case. The pattern stays ab* in the
  // tree; only the operator changes.
  EXPECT_EQ(parse_dump("select first 10 a from t where name matches 'ab*'", "informix"),
            "Select(expressions=[Column(this=Identifier(this=\"a\"))], "
            "from_=From(this=Table(this=Identifier(this=\"t\"))), "
            "where=Where(this=Like(this=Column(this=Identifier(this=\"name\")), "
            "expression=Literal(this=\"ab*\", is_string=true))), "
            "limit=Limit(expression=Literal(this=\"10\")))");
  // NOT sets negate on the Like node itself instead of wrapping it in another node.
  EXPECT_EQ(parse_dump("SELECT a FROM t WHERE name NOT MATCHES 'a?'", "informix"),
            "Select(expressions=[Column(this=Identifier(this=\"a\"))], "
            "from_=From(this=Table(this=Identifier(this=\"t\"))), "
            "where=Where(this=Like(this=Column(this=Identifier(this=\"name\")), "
            "expression=Literal(this=\"a?\", is_string=true), negate=true)))");
  // Written back out, the row limit moves from behind SELECT to a closing LIMIT 10, and MATCHES
  // comes out as LIKE.
  EXPECT_EQ(
      sqlkit::transpile("SELECT FIRST 10 a FROM t WHERE x MATCHES 'a*'", "informix", "informix"),
      std::vector<std::string>{"SELECT a FROM t WHERE x LIKE 'a*' LIMIT 10"});
  // TOP itself stays a plain word, as in the generic dialect.
  EXPECT_EQ(parse_dump("SELECT TOP 5 a FROM t", "informix"),
            parse_dump("SELECT TOP 5 a FROM t", ""));
  const auto& keywords = Informix::class_tokenizer().tables().keywords;
  EXPECT_EQ(keywords.at("MATCHES"), sqlkit::TokenType::LIKE);
  EXPECT_EQ(keywords.at("FIRST"), sqlkit::TokenType::TOP);
  // Two entries are assigned but the table grows by one: one word is new, the other replaces the
  // token type of a keyword the generic table already holds.
  EXPECT_EQ(keywords.size(), sqlkit::Tokenizer::for_dialect("").tables().keywords.size() + 1);
}

TEST(SAPHana, TopLimitsTheRows) {
  // Registration has to come first, since the parses below look the dialect up by its name.
  register_saphana_dialect();
  EXPECT_EQ(parse_dump("SELECT TOP 10 a FROM t", "saphana"), kLimitTen);
  EXPECT_EQ(parse_dump("select top 10 a from t", "saphana"), kLimitTen);
  EXPECT_EQ(SAPHana::class_tokenizer().tables().keywords.at("TOP"), sqlkit::TokenType::TOP);
}

// Registers twice on purpose: the second call must be harmless. The typeid check on the reference
// compares the dynamic type, so it proves that the key leads to this Spark class.
TEST(Spark, TakesTheSparkKeyWithSparkTwosGrammar) {
  register_spark_dialect();
  register_spark_dialect();
  const sqlkit::Dialect& spark = sqlkit::Dialect::get_or_raise("spark");
  EXPECT_EQ(typeid(spark), typeid(Spark));
  EXPECT_EQ(spark.name(), "spark");
  // Compares addresses, not contents: both dialects must share one tokenizer object.
  EXPECT_EQ(&spark.tokenizer(), &sqlkit::Dialect::get_or_raise("spark2").tokenizer());
  // Spark 2's tables, with the variant paths Databricks writes.
  EXPECT_TRUE(spark.make_parser()->tables().colon_is_variant_extract);
  // The flag must be set on a separate set of tables; setting it on the class tables would change
  // spark2 as well.
  EXPECT_FALSE(sqlkit::Spark2Parser::class_tables().colon_is_variant_extract);
  // Spark 2 reads a formatted date cast into StrToDate, as sqlkit's spark2 does.
  const char* sql = "SELECT CAST(s AS DATE FORMAT 'DD')";
  EXPECT_EQ(parse_dump(sql, "spark"), parse_dump(sql, "spark2"));
  // Taking over the spark key must leave the spark2 key with its own dialect.
  EXPECT_EQ(sqlkit::Dialect::get("spark2")->name(), "spark2");
}

TEST(Redshift, TakesTheRedshiftKeyWithSqlkitsRedshiftTablesAndInterleavedSortKeys) {
  register_redshift_dialect();
  register_redshift_dialect();
  const sqlkit::Dialect& redshift = sqlkit::Dialect::get_or_raise("redshift");
  EXPECT_EQ(typeid(redshift), typeid(Redshift));
  EXPECT_EQ(redshift.name(), "redshift");
  const sqlkit::ParserTables& own = redshift.make_parser()->tables();
  const sqlkit::ParserTables& sqlkits = sqlkit::RedshiftParser::class_tables();
  // INTERLEAVED has to be present in the registered dialect's tables and absent from sqlkit's,
  // which shows that the addition was made to a copy.
  EXPECT_TRUE(own.property_parsers.contains("INTERLEAVED"));
  EXPECT_FALSE(sqlkits.property_parsers.contains("INTERLEAVED"));
  // An entry that was not added here must be the same parser in both tables.
  EXPECT_EQ(own.property_parsers.at("DISTKEY"), sqlkits.property_parsers.at("DISTKEY"));
}

}  // namespace
}  // namespace ostrel::lineage::parser::dialects
