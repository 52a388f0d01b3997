/*
 * Tests the dialect strategies without the registry. The first group asks the shared
 * DialectStrategy base through small subclasses made here; the second asks the seven concrete
 * strategies for their fixed answers, name tests, classifications and parsing. Each strategy is
 * built directly and keeps no state between tests, so the cases do not depend on one another's
 * objects. Expected values come in pairs where dialects differ, so that a change to the base which
 * leaks into one dialect shows up.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "ostrel/lineage/resolver/core/strategy/clickhouse.hpp"
#include "ostrel/lineage/resolver/core/strategy/gaussdb.hpp"
#include "ostrel/lineage/resolver/core/strategy/hive.hpp"
#include "ostrel/lineage/resolver/core/strategy/mysql.hpp"
#include "ostrel/lineage/resolver/core/strategy/oracle.hpp"
#include "ostrel/lineage/resolver/core/strategy/postgresql.hpp"
#include "ostrel/lineage/resolver/core/strategy/tsql.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

// A strategy of its own folding and prefixes, to test the base's answers directly.
class PlainStrategy : public DialectStrategy {
 public:
  // The defaults suit tests in which neither folding nor dialect matters.
  explicit PlainStrategy(CaseFolding folding = CaseFolding::LOWER, std::string dialect = "")
      : folding_(folding), dialect_(std::move(dialect)) {}
  std::string grammar() const override { return dialect_; }
  CaseFolding case_folding() const override { return folding_; }

 private:
  CaseFolding folding_;
  std::string dialect_;
};

// NTH_VALUE as a transform, to show that the window sets decide before the override.
class NthValueTransform : public PlainStrategy {
 public:
  // Compares the exact spelling, so "nth_value" and "MEDIAN" are caught but "NTH_VALUE" is passed
  // on to the base.
  std::optional<EdgeType> classify_aggregate(std::string_view name) const override {
    if (name == "nth_value" || name == "MEDIAN") return EdgeType::TRANSFORM;
    return PlainStrategy::classify_aggregate(name);
  }
};

// A name in a full pair of double quotes loses them and keeps its case; another name is folded as
// the strategy says. The two edge cases are a bare pair of quotes, which stays as it is, and a
// single opening quote, which counts as part of the name and is folded with it.
TEST(DialectStrategyBase, NormalizeIdentifierUnquotesOrFolds) {
  struct Case {
    CaseFolding folding;
    const char* name;
    const char* expected;
  };
  // The last case grows from six letters to seven, so folding must not work letter by letter in
  // place. INSENSITIVE folds to lower case, and SENSITIVE only removes quotes.
  const Case cases[] = {
      {CaseFolding::UPPER, "\"MiXed\"", "MiXed"},   {CaseFolding::SENSITIVE, "\"a\"", "a"},
      {CaseFolding::LOWER, "\"\"", "\"\""},         {CaseFolding::UPPER, "\"Half", "\"HALF"},
      {CaseFolding::UPPER, "MiXed", "MIXED"},       {CaseFolding::LOWER, "MiXed", "mixed"},
      {CaseFolding::INSENSITIVE, "MiXed", "mixed"}, {CaseFolding::SENSITIVE, "MiXed", "MiXed"},
      {CaseFolding::UPPER, "straße", "STRASSE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlainStrategy(c.folding).normalize_identifier(c.name), c.expected) << c.name;
  }
}

// The two classifications differ for the same name: row_number counts as an aggregation when asked
// as an aggregate but as a transform when asked as a window function.
TEST(DialectStrategyBase, SharedAggregateAndWindowClassification) {
  PlainStrategy base;
  for (const char* name : {"sum", "Sum", "SUM", "LISTAGG", "row_number"}) {
    EXPECT_EQ(base.classify_aggregate(name), EdgeType::AGGREGATION) << name;
  }
  EXPECT_EQ(base.classify_aggregate("UPPER"), std::nullopt);
  EXPECT_EQ(base.classify_window_function("Row_Number"), EdgeType::TRANSFORM);
  EXPECT_EQ(base.classify_window_function("MEDIAN"), EdgeType::AGGREGATION);
  // A name that is no aggregate has no aggregate type, yet as a window function it still gets one,
  // namely TRANSFORM.
  EXPECT_EQ(base.classify_window_function("UPPER"), EdgeType::TRANSFORM);
  NthValueTransform custom;
  // The override would say TRANSFORM, but the window sets settle nth_value before it is asked.
  // MEDIAN is not settled there, so on the next line the override decides.
  EXPECT_EQ(custom.classify_window_function("nth_value"), EdgeType::AGGREGATION);
  EXPECT_EQ(custom.classify_window_function("MEDIAN"), EdgeType::TRANSFORM);
}

TEST(DialectStrategyBase, DefaultAnswers) {
  PlainStrategy base;
  EXPECT_TRUE(base.supports_select_without_from());
  EXPECT_FALSE(base.supports_hierarchical_query() || base.supports_lateral_view() ||
               base.supports_array_join() || base.supports_cross_apply() ||
               base.supports_returning() || base.supports_bulk_collect());
  EXPECT_FALSE(base.is_virtual_table("DUAL") || base.is_no_source_function("SYSDATE"));
  EXPECT_EQ(base.param_naming_convention(), "$");
  sqlkit::ParseResult column = sqlkit::parse_one("@x");
  EXPECT_FALSE(base.is_variable_reference(*column.statements[0]));
}

// Walks one statement through three states: no "returns" argument, one holding a CAST, and one
// holding a column list. Only the last makes it a function returning a table, so the mere presence
// of the argument is not enough.
TEST(DialectStrategyBase, ReturnsTableOnlyForAColumnList) {
  PlainStrategy base;
  sqlkit::ParseResult create = sqlkit::parse_one("CREATE TABLE t (a INT)");
  EXPECT_FALSE(base.is_return_table_function(*create.statements[0]));
  sqlkit::Expr& stmt = *create.statements[0];
  const sqlkit::ArgKey returns = sqlkit::ArgKey::intern("returns");
  // The copy is made in the statement's own arena, because the temporary parse result is destroyed
  // at the end of this line.
  stmt.set(returns, sqlkit::parse_one("CAST(x AS INT)").statements[0]->copy(stmt.arena()));
  EXPECT_FALSE(base.is_return_table_function(stmt));
  stmt.set(returns, stmt.this_()->copy());  // the Schema "t (a INT)"
  EXPECT_TRUE(base.is_return_table_function(stmt));
}

TEST(DialectStrategyBase, ParsingAndTokenizingInTheDialect) {
  EXPECT_TRUE(PlainStrategy().parse_expression("a + 1").statements[0]->is(sqlkit::exp::Add));
  // An unknown dialect is an error for parsing but not for tokenizing, which the lines below show
  // with the same name.
  EXPECT_THROW(PlainStrategy(CaseFolding::LOWER, "nosuchdialect").parse_expression("a"),
               std::exception);
  // An unregistered name tokenizes with the generic tokenizer.
  std::vector<sqlkit::Token> tokens =
      PlainStrategy(CaseFolding::LOWER, "nosuchdialect").tokenize_body("a; b");
  // Checked with ASSERT because the next line indexes the tokens.
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1].token_type, sqlkit::TokenType::SEMICOLON);
}

// Each strategy's answers, as (strategy, expected values).
struct Expected {
  // One row of the table below. Rows are filled by position, and the six flags at the end are all
  // bool, so a changed field order would still compile while altering what each row means.
  std::shared_ptr<const DialectStrategy> strategy;
  std::string dialect;
  CaseFolding folding;
  std::string variable_prefix;
  std::string param;
  bool hierarchical, lateral, array_join, cross_apply, returning, bulk_collect;
};

// Covers the answers that take no argument. A new capability flag needs a field in Expected, a
// value in each row and a check in the loop; without the check the value is not tested.
TEST(Strategies, FixedAnswers) {
  const Expected table[] = {
      {std::make_shared<OracleStrategy>(), "customoracle", CaseFolding::UPPER, "", ":", true, false,
       false, false, false, true},
      {std::make_shared<GaussDBStrategy>(), "customgaussdb", CaseFolding::INSENSITIVE, "", "$",
       true, false, false, false, false, true},
      {std::make_shared<PostgreSQLStrategy>(), "postgres", CaseFolding::LOWER, "", "$", false,
       false, false, false, true, false},
      {std::make_shared<TSQLStrategy>(), "customtsql", CaseFolding::INSENSITIVE, "@", "@", false,
       false, false, true, false, false},
      {std::make_shared<MySQLStrategy>(), "custommysql", CaseFolding::INSENSITIVE, "", "$", false,
       false, false, false, false, false},
      {std::make_shared<HiveStrategy>(), "hive", CaseFolding::INSENSITIVE, "", "$", false, true,
       false, false, false, false},
      {std::make_shared<ClickHouseStrategy>(), "clickhouse", CaseFolding::SENSITIVE, "", "$", false,
       false, true, false, false, false},
  };
  for (const Expected& e : table) {
    const DialectStrategy& s = *e.strategy;
    // Names the dialect in a failure message, as the checks in the loop are the same for each row.
    SCOPED_TRACE(e.dialect);
    EXPECT_EQ(s.grammar(), e.dialect);
    EXPECT_EQ(s.case_folding(), e.folding);
    EXPECT_EQ(s.variable_prefix(), e.variable_prefix);
    EXPECT_EQ(s.param_naming_convention(), e.param);
    EXPECT_EQ(s.supports_hierarchical_query(), e.hierarchical);
    EXPECT_EQ(s.supports_lateral_view(), e.lateral);
    EXPECT_EQ(s.supports_array_join(), e.array_join);
    EXPECT_EQ(s.supports_cross_apply(), e.cross_apply);
    EXPECT_EQ(s.supports_returning(), e.returning);
    EXPECT_EQ(s.supports_bulk_collect(), e.bulk_collect);
    // Not a column of the table, since the answer is the same for all seven.
    EXPECT_TRUE(s.supports_select_without_from());
  }
}

TEST(Strategies, NameTests) {
  OracleStrategy oracle;
  GaussDBStrategy gauss;
  PostgreSQLStrategy pg;
  HiveStrategy hive;
  TSQLStrategy tsql;
  MySQLStrategy mysql;
  ClickHouseStrategy clickhouse;
  // Mixed and lower case spellings show that the name is folded before it is looked up in the
  // upper-case set.
  for (const char* name : {"rownum", "Ora_RowScn", "uid"}) EXPECT_TRUE(oracle.is_builtin(name));
  // SYSDATE reads no column but is not a built-in here, and GROUPING__ID belongs to Hive.
  for (const char* name : {"SYSDATE", "GROUPING__ID", ""}) EXPECT_FALSE(oracle.is_builtin(name));
  for (const char* name : {"sysdate", "DbTimeZone"}) {
    EXPECT_TRUE(oracle.is_no_source_function(name));
  }
  // USER and ROWNUM are Oracle built-ins, yet they are not in the set of no-source functions.
  for (const char* name : {"NOW", "USER", "ROWNUM"}) {
    EXPECT_FALSE(oracle.is_no_source_function(name));
  }
  for (const char* name : {"dual", "Dual"}) EXPECT_TRUE(oracle.is_virtual_table(name));
  // The name is compared whole: a schema prefix, a trailing space or an extra digit each prevent
  // the match.
  for (const char* name : {"SYS.DUAL", "DUAL ", "DUAL2"}) {
    EXPECT_FALSE(oracle.is_virtual_table(name));
  }
  // GaussDB counts SYSDATE as a built-in but not as a no-source function, the reverse of Oracle,
  // so the two name tests cannot be shared between them.
  for (const char* name : {"nextval", "Vacuum", "connect_by_isleaf", "SYSDATE"}) {
    EXPECT_TRUE(gauss.is_builtin(name));
  }
  EXPECT_FALSE(gauss.is_no_source_function("SYSDATE") || gauss.is_virtual_table("DUAL"));
  EXPECT_TRUE(pg.is_builtin("current_timestamp"));
  // USER is a built-in for Oracle but not for PostgreSQL, whose own additions are just five date
  // and time names.
  for (const char* name : {"USER", "NOW", "CURRENT_ROLE"}) EXPECT_FALSE(pg.is_builtin(name));
  EXPECT_TRUE(hive.is_builtin("grouping__id"));
  // The pseudo-column has two underscores; the spelling with one must not match.
  EXPECT_FALSE(hive.is_builtin("GROUPING_ID") || hive.is_builtin("ROWNUM"));
  for (const DialectStrategy* s :
       std::initializer_list<const DialectStrategy*>{&tsql, &mysql, &clickhouse}) {
    // Makes sure Hive's extra name has not ended up in the shared built-ins, where these three
    // would pick it up.
    EXPECT_FALSE(s->is_builtin("GROUPING__ID")) << s->grammar();
  }
  EXPECT_EQ(tsql.normalize_identifier("MyCol"), "mycol");
  EXPECT_EQ(hive.normalize_identifier("MyCol"), "mycol");
  EXPECT_EQ(clickhouse.normalize_identifier("MyCol"), "MyCol");
  // Removing quotes does not depend on folding, so it also happens in a case-sensitive dialect.
  EXPECT_EQ(clickhouse.normalize_identifier("\"MyCol\""), "MyCol");
  EXPECT_EQ(oracle.normalize_identifier("MyCol"), "MYCOL");
}

// Oracle's LISTAGG and GaussDB's nth_value are transforms, while the other dialects asked here
// count them as aggregations. Each exception must hold for the window classification as well.
TEST(Strategies, ClassificationExceptions) {
  OracleStrategy oracle;
  GaussDBStrategy gauss;
  PostgreSQLStrategy pg;
  TSQLStrategy tsql;
  EXPECT_EQ(oracle.classify_aggregate("listagg"), EdgeType::TRANSFORM);
  EXPECT_EQ(oracle.classify_aggregate("SUM"), EdgeType::AGGREGATION);
  EXPECT_EQ(oracle.classify_aggregate("UPPER"), std::nullopt);
  // Reaches the Oracle override through the window classification, which asks classify_aggregate
  // for names it does not settle itself.
  EXPECT_EQ(oracle.classify_window_function("LISTAGG"), EdgeType::TRANSFORM);
  EXPECT_EQ(oracle.classify_window_function("ROW_NUMBER"), EdgeType::TRANSFORM);
  // Unlike ROW_NUMBER, RANK counts as an aggregation even when it is used as a window function.
  EXPECT_EQ(oracle.classify_window_function("RANK"), EdgeType::AGGREGATION);
  EXPECT_EQ(gauss.classify_aggregate("nth_value"), EdgeType::TRANSFORM);
  EXPECT_EQ(gauss.classify_window_function("nth_value"), EdgeType::TRANSFORM);
  EXPECT_EQ(gauss.classify_aggregate("LISTAGG"), EdgeType::AGGREGATION);
  EXPECT_EQ(pg.classify_aggregate("nth_value"), EdgeType::AGGREGATION);
  EXPECT_EQ(pg.classify_window_function("nth_value"), EdgeType::AGGREGATION);
  EXPECT_EQ(tsql.classify_aggregate("String_Agg"), EdgeType::AGGREGATION);
  EXPECT_EQ(tsql.classify_aggregate("LISTAGG"), EdgeType::AGGREGATION);
  EXPECT_EQ(tsql.classify_aggregate("UPPER"), std::nullopt);
}

TEST(Strategies, TSqlVariablesAndTemporaryTablesFollowTheGrammar) {
  TSQLStrategy tsql;
  MySQLStrategy mysql;
  // Goes through the strategy, which registers the grammar it names, before the lines below hand
  // "customtsql" to sqlkit directly.
  sqlkit::ParseResult plain = tsql.parse_expression("work");
  sqlkit::ParseResult query = sqlkit::parse_one("SELECT * FROM #work", "customtsql");
  // Points into the tree of the parse result above, which therefore has to stay alive until the
  // last use.
  const sqlkit::Expr* temp_table = query.statements[0]->find(sqlkit::exp::Table);
  sqlkit::ParseResult other = sqlkit::parse_one("SELECT * FROM work", "customtsql");
  EXPECT_TRUE(tsql.is_temp_table(temp_table));
  EXPECT_FALSE(tsql.is_temp_table(other.statements[0]->find(sqlkit::exp::Table)));
  // The same node gives false for MySQL, so the answer depends on the strategy and not on the node
  // alone.
  EXPECT_FALSE(mysql.is_temp_table(temp_table));
  // T-SQL reads @total as a parameter; a column can still carry the name.
  sqlkit::ParseResult variable = sqlkit::parse_one("\"@total\"");
  ASSERT_TRUE(variable.statements[0]->is(sqlkit::exp::Column));
  EXPECT_TRUE(tsql.is_variable_reference(*variable.statements[0]));
  EXPECT_FALSE(tsql.is_variable_reference(*plain.statements[0]));
  // MySQL has an empty variable prefix, so the "@" does not make the column a variable.
  EXPECT_FALSE(mysql.is_variable_reference(*variable.statements[0]));
}

// Strategies register the grammar they name themselves, so the first analysis of a process
// parses and tokenizes as every later one does.
TEST(Strategies, ParseAndTokenizeWithTheirGrammarFromTheFirstCall) {
  const std::shared_ptr<const DialectStrategy> strategies[] = {
      std::make_shared<OracleStrategy>(),     std::make_shared<GaussDBStrategy>(),
      std::make_shared<PostgreSQLStrategy>(), std::make_shared<TSQLStrategy>(),
      std::make_shared<MySQLStrategy>(),      std::make_shared<HiveStrategy>(),
      std::make_shared<ClickHouseStrategy>()};
  // Holds text that grammars may split differently: an assignment sign, and a semicolon between
  // dollar tags that ends a statement only where dollar quoting is not read.
  const std::string body = "x := 1; SELECT $tag$a;b$tag$ FROM t;";
  for (const auto& strategy : strategies) {
    SCOPED_TRACE(strategy->grammar());
    // Has to come before sqlkit is asked for the dialect by name, so that the strategy's own call
    // is what makes the grammar available.
    std::vector<sqlkit::Token> first = strategy->tokenize_body(body);
    ASSERT_NE(sqlkit::Dialect::get(strategy->grammar()), nullptr);
    std::vector<sqlkit::Token> in_dialect = sqlkit::tokenize(body, strategy->grammar());
    // Stops the test on unequal lengths, as the loop below uses one index for both lists.
    ASSERT_EQ(first.size(), in_dialect.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].text, in_dialect[i].text);
    EXPECT_NO_THROW(strategy->parse_expression("a + 1"));
  }
}

}  // namespace
}  // namespace ostrel::lineage::resolver
