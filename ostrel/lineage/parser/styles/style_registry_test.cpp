/*
 * Checks the registry and the dialect routing with fake parsers that have a chosen style key and a
 * fixed can_handle answer. The tests fill the process-wide registry through the fixture, ask the
 * factory for a dialect and compare the returned pointer with the one they registered. Dialect
 * rows come from the real profiles, so the expected lists here must follow any change to those.
 */
#include "ostrel/lineage/parser/styles/style_registry.hpp"

#include <gtest/gtest.h>

#include <atomic>

#include "ostrel/lineage/parser/dialects/dialect_profile.hpp"
#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

// Stands in for a real parser: parse gives an empty result, and can_handle counts its calls so
// that a test can tell whether the factory asked at all.
class FakeStyle : public StyleParser {
 public:
  FakeStyle(std::string style, bool accepts) : style_(std::move(style)), accepts_(accepts) {}
  std::string style_name() const override { return style_; }
  StyleParseResult parse(std::string_view, std::string_view) const override { return {}; }
  bool can_handle(std::string_view) const override {
    ++can_handle_calls;
    return accepts_;
  }
  // Mutable because can_handle is const.
  mutable std::atomic<int> can_handle_calls = 0;

 private:
  std::string style_;
  bool accepts_;
};

class StyleRegistryTest : public ::testing::Test {
 protected:
  // The registry outlives each test, so it is emptied on both sides: no test sees the parsers of
  // another, and none remain afterwards. Dialect rows are not reset by this.
  void SetUp() override { StyleParserRegistry::clear(); }
  void TearDown() override { StyleParserRegistry::clear(); }

  // Returns the registered object itself, so tests can compare identity and read its call counter.
  // A second add with the same style replaces the first in the registry, while the earlier pointer
  // stays valid.
  std::shared_ptr<FakeStyle> add(std::string style, bool accepts = true) {
    auto parser = std::make_shared<FakeStyle>(std::move(style), accepts);
    StyleParserRegistry::register_(parser);
    return parser;
  }
};

TEST_F(StyleRegistryTest, SingleCandidateIsReturnedWithoutAsking) {
  // The parser would refuse the script, yet it is returned: with one candidate the refusal is
  // never heard.
  auto plsql = add("plsql", false);
  EXPECT_EQ(StyleParserFactory::for_sql("anything", "oracle"), plsql);
  EXPECT_EQ(plsql->can_handle_calls, 0);
}

TEST_F(StyleRegistryTest, SeveralCandidatesAreAskedInRowOrder) {
  auto pgpl = add("pgpl", true);
  // Only the PL/pgSQL style registered: the one candidate, not asked.
  EXPECT_EQ(StyleParserFactory::for_sql("x", "gaussdb"), pgpl);
  EXPECT_EQ(pgpl->can_handle_calls, 0);

  // Registered after pgpl but asked before it, because the gaussdb row lists plsql first; the
  // order of registration has no effect.
  auto plsql = add("plsql", true);
  EXPECT_EQ(StyleParserFactory::for_sql("x", "gaussdb"), plsql);
  // Replaces the accepting plsql parser by a refusing one, so the factory moves on to pgpl, the
  // second in the row.
  add("plsql", false);
  EXPECT_EQ(StyleParserFactory::for_sql("x", "gaussdb"), pgpl);
  add("pgpl", false);
  // Nobody accepts: the first candidate.
  EXPECT_EQ(StyleParserFactory::for_sql("x", "gaussdb"), StyleParserRegistry::get("plsql"));
}

TEST_F(StyleRegistryTest, DialectNamesAreMatchedExactly) {
  add("plsql");
  add("mysql");
  // Null comes about in different ways: "Oracle" fails on its capital letter, while "postgres" has
  // a row whose only style, pgpl, is not registered here.
  for (std::string_view dialect : {"Oracle", "mariadb", "clickhouse", "postgres", ""}) {
    EXPECT_EQ(StyleParserFactory::for_sql("x", dialect), nullptr) << dialect;
  }
  EXPECT_NE(StyleParserFactory::for_sql("x", "starrocks"), nullptr);
}

TEST_F(StyleRegistryTest, EmptyRegistryGivesNoCandidates) {
  // The rows still name styles, but with no parser behind them each key is skipped.
  for (const DialectProfile& profile : DIALECT_PROFILES()) {
    EXPECT_TRUE(StyleParserFactory::for_dialect(profile.name).empty()) << profile.name;
  }
  EXPECT_TRUE(StyleParserRegistry::registered_styles().empty());
}

TEST_F(StyleRegistryTest, EachProceduralDialectOffersItsStylesInOrder) {
  // All four styles are registered, so a list shorter than expected can only come from the
  // dialect's row, not from a missing parser.
  for (const char* style : {"plsql", "pgpl", "tsql", "mysql"}) add(style);
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"oracle", {"plsql"}},
      {"dameng", {"plsql"}},
      {"oceanbase_oracle", {"plsql"}},
      {"oscar", {"plsql", "pgpl"}},
      {"redshift", {"pgpl"}},
      {"postgres", {"pgpl"}},
      {"postgresql", {"pgpl"}},
      {"highgo", {"pgpl"}},
      {"kingbase", {"pgpl"}},
      {"tsql", {"tsql"}},
      {"sybase", {"tsql"}},
      {"mysql", {"mysql"}},
      {"gbase", {"mysql"}},
      {"doris", {"mysql"}},
      {"oceanbase", {"mysql"}},
      {"starrocks", {"mysql"}},
      {"gaussdb", {"plsql", "pgpl"}},
      {"clickhouse", {}},
      {"duckdb", {}},
      {"", {}},
  };
  for (const auto& [dialect, expected] : cases) {
    std::vector<std::string> styles;
    for (const auto& parser : StyleParserFactory::for_dialect(dialect)) {
      styles.push_back(parser->style_name());
    }
    EXPECT_EQ(styles, expected) << dialect;
    // This asks about the row alone; it agrees with the list of parsers here because every style
    // named in the expected rows is registered.
    EXPECT_EQ(has_style_support(dialect), !expected.empty()) << dialect;
  }
}

TEST_F(StyleRegistryTest, ReRegistrationReplacesAndStylesAreSorted) {
  // Added out of order on purpose, so that the sorted result below comes from the map and not from
  // the order of the calls.
  for (const char* style : {"tsql", "plsql", "mysql", "pgpl"}) add(style);
  auto replacement = add("plsql");
  EXPECT_EQ(StyleParserRegistry::get("plsql"), replacement);
  EXPECT_EQ(StyleParserRegistry::registered_styles(),
            (std::vector<std::string>{"mysql", "pgpl", "plsql", "tsql"}));
  EXPECT_EQ(StyleParserRegistry::get("nope"), nullptr);
}

TEST_F(StyleRegistryTest, DialectRowsCanBeAskedForAndReplaced) {
  EXPECT_TRUE(has_style_support("sybase"));
  EXPECT_FALSE(has_style_support("sqlite"));
  auto tsql = add("tsql");
  register_dialect_style("sqlite", {"tsql"});
  EXPECT_TRUE(has_style_support("sqlite"));
  EXPECT_EQ(StyleParserFactory::for_sql("x", "sqlite"), tsql);
  // An empty row replaces the old one: the dialect is still found, but yields no candidates and so
  // a null parser.
  register_dialect_style("sqlite", {});
  EXPECT_EQ(StyleParserFactory::for_sql("x", "sqlite"), nullptr);
}

TEST(StyleParserText, NamesClassAndStyle) {
  EXPECT_EQ(TsqlParser().text_form(), "<TsqlParser(tsql)>");
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
