// Expression texts and the places of expressions in the raw SQL, in code points.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "ostrel/lineage/resolver/core/expression_resolver/expression_resolver.hpp"
#include "ostrel/lineage/resolver/core/run_context.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::resolver {
namespace {

// The smallest strategy a resolver can be built on. Only the overrides given here differ from the
// base class, so the tests exercise the shared text and position code rather than a dialect's
// rules.
class PlainStrategy : public DialectStrategy {
 public:
  std::string grammar() const override { return ""; }
  CaseFolding case_folding() const override { return CaseFolding::LOWER; }
};

// The resolvers of all fixtures are constructed from this one constant; it has static storage and
// so outlives them.
const PlainStrategy kPlain;

// Gives each test its own graph, run context and resolver, so an index or an edge left by one test
// is not seen by the next.
class TextPositionTest : public ::testing::Test {
 protected:
  TextPositionTest() : resolver(kPlain, graph, context, "postgres") {}

  const sqlkit::Expr& item(std::string_view sql) {
    // The parse result is kept in the fixture because the returned reference points into its tree;
    // a local result would be gone when this helper returns.
    parsed.push_back(sqlkit::parse_one(sql));
    return *parsed.back().statements[0]->expressions()[0];
  }

  // The order of these members matters: `graph` is built from `lineage` and `context`, and
  // `resolver` from `graph` and `context`, and C++ initializes members in the order they are
  // declared.
  LineageGraph lineage;
  ResolutionContext context;
  GraphBuilder graph{lineage, context};
  ExpressionResolver resolver;
  std::vector<sqlkit::ParseResult> parsed;
};

TEST_F(TextPositionTest, TryCastReadsAsCastOnlyInTheNeutralText) {
  const sqlkit::Expr& cast = item("SELECT TRY_CAST(x AS INT)");
  // The fixture's resolver is bound to postgres, so this test makes one without a dialect. The
  // same tree must then give CAST from `expr_sql_text` and keep TRY_CAST in `dialect_sql`.
  ExpressionResolver generic(kPlain, graph, context);
  EXPECT_EQ(generic.expr_sql_text(cast), "CAST(x AS INT)");
  EXPECT_EQ(generic.dialect_sql(cast), "TRY_CAST(x AS INT)");
}

// `expected` is a half-open range in code points; `{}` stands for no match, the same value that
// `find_in_sql` returns when it finds nothing.
struct SearchCase {
  const char* name;
  const char* expr_text;
  const char* raw_sql;
  SqlPosition expected;
};

// The search the index stands for, read plainly: the leftmost match of the expression's pattern
// anywhere in the raw SQL, in code points.
SqlPosition find_in_sql(std::string_view expr_text, std::string_view raw_sql) {
  if (expr_text.empty() || raw_sql.empty()) return {};
  std::optional<Regex> pattern = sql_search_pattern(expr_text);
  if (!pattern) return {};
  std::optional<Match> match = pattern->search(raw_sql);
  if (!match) return {};
  // The match reports byte offsets, so both ends are converted. In `SELECT 'é€', amount` the word
  // starts at byte 16 but at code point 13, as é takes two bytes and € three.
  return {static_cast<int>(text::code_point_index(raw_sql, match->start())),
          static_cast<int>(text::code_point_index(raw_sql, match->end()))};
}

class FindInSqlTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindInSqlTest, FindsTheLeftmostPlace) {
  const SearchCase& c = GetParam();
  // The reference search is held to the expected value first, so a wrong expectation shows up
  // apart from a fault of the index.
  EXPECT_EQ(find_in_sql(c.expr_text, c.raw_sql), c.expected);
  // Searched plainly first, and through the gram table from the first search on.
  for (std::size_t budget : {std::string_view(c.raw_sql).size(), std::size_t{0}}) {
    // A new index for each budget, since the searches made on an index decide when it leaves the
    // plain search.
    SqlTextIndex index{std::string(c.raw_sql), {.plain_search_budget = budget}};
    auto found = index.find(c.expr_text);
    SqlPosition indexed;
    // Without a match `indexed` keeps its default value, which equals the `{}` of the cases that
    // expect nothing.
    if (found) {
      indexed = {static_cast<int>(index.code_points_before(found->first)),
                 static_cast<int>(index.code_points_before(found->second))};
    }
    EXPECT_EQ(indexed, c.expected) << "budget " << budget;
    // The same query through the call that counts code points itself; it must agree with
    // converting the byte range by hand.
    auto counted = index.find_code_points(c.expr_text);
    SqlPosition counted_position;
    if (counted) {
      counted_position = {static_cast<int>(counted->first), static_cast<int>(counted->second)};
    }
    EXPECT_EQ(counted_position, c.expected) << "budget " << budget;
  }
}

// Each case isolates one matching rule. For `f(x)` in `SELECT af(x)y, f(x)y`, the f at 8 is
// refused because a letter precedes it, while 15 to 19 is taken although y follows: the text ends
// in a parenthesis, where no boundary is asked for.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindInSqlTest,
    ::testing::Values(
        SearchCase{"WordBoundaries", "a", "SELECT ba, a FROM t", {11, 12}},
        SearchCase{"CodePointsAfterNonAscii", "amount", "SELECT 'é€', amount FROM t", {13, 19}},
        SearchCase{"OptionalWhiteSpaceAndCase", "a + b", "SELECT x, A+B FROM t", {10, 13}},
        SearchCase{"NoSpaceInsideAToken", "SUM(a)", "SELECT sum( a ) FROM t", {}},
        SearchCase{"FirstOccurrenceWins",
                   "UPPER(name)",
                   "SELECT upper(name); SELECT UPPER(name)",
                   {7, 18}},
        SearchCase{"KelvinSignMatchesK", "kind", "SELECT \u212Aind FROM t", {7, 11}},
        SearchCase{"BoundariesOnlyAtLetterEnds", "f(x)", "SELECT af(x)y, f(x)y", {15, 19}},
        SearchCase{"NoBoundaryAtPunctuation", "(x)", "SELECT a(x)y", {8, 11}},
        SearchCase{"Absent", "missing_column", "SELECT a FROM t", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The index must give the plain search's leftmost match on any text.
TEST(SqlTextIndexTest, AgreesWithThePlainSearch) {
  // The pieces are chosen to collide: short overlapping words, underscores and digits at word
  // edges, white space, and the Kelvin and long-s signs that fold to k and s. Needles holding é or
  // a sign are texts that `TokenPattern::of` declines.
  const std::vector<std::string> pieces = {"ab",  "a", "b", "abc",    "(",      ")",  " ", "\n",
                                           "+",   "_", "é", "AB",     "\u212A", "k",  ",", "1",
                                           "ab1", "s", "S", "\u017F", "\t",     "_ab"};
  // The fixed seed makes every run produce the same texts, so a failing round can be repeated.
  std::mt19937 random(7);
  auto text = [&](int parts) {
    std::string out;
    for (int i = 0; i < parts; ++i) out += pieces[random() % pieces.size()];
    return out;
  };
  for (int round = 0; round < 200; ++round) {
    std::string raw = text(300);
    // Every other text: the gram table from the first search on, else once the plain searches
    // have read as much as the text holds.
    SqlTextIndex index(raw, {.plain_search_budget = round % 2 == 0 ? 0 : raw.size()});
    for (int query = 0; query < 20; ++query) {
      // One to six pieces, short enough to occur often in a text of 300, so that both found and
      // absent needles come up. A needle may also be nothing but white space.
      std::string needle = text(1 + random() % 6);
      SqlPosition indexed;
      if (auto found = index.find(needle)) {
        indexed = {static_cast<int>(index.code_points_before(found->first)),
                   static_cast<int>(index.code_points_before(found->second))};
      }
      ASSERT_EQ(indexed, find_in_sql(needle, raw))
          << "needle '" << needle << "' in '" << raw << "'";
      auto counted = index.find_code_points(needle);
      // Stops the test when only one of the two calls finds a match; the dereferences of `indexed`
      // below depend on this.
      ASSERT_EQ(counted.has_value(), indexed.start.has_value());
      if (counted) {
        ASSERT_EQ(static_cast<int>(counted->first), *indexed.start);
        ASSERT_EQ(static_cast<int>(counted->second), *indexed.end);
      }
    }
  }
}

// `set_raw_sql` is not called here, so there is no text to search and the position must come back
// without a start or an end.
TEST_F(TextPositionTest, NothingIsLocatedBeforeTheRawSqlIsSet) {
  EXPECT_EQ(resolver.extract_sql_position(item("SELECT a FROM t")), SqlPosition{});
}

TEST_F(TextPositionTest, RecordedRangesComeBackHalfOpenInCodePoints) {
  // The comment holds the text first: only the recorded range finds the item itself.
  std::string raw = "-- customer_identifier\nSELECT 'é', customer_identifier FROM t";
  resolver.set_raw_sql(raw);
  parsed.push_back(sqlkit::parse_one(raw));
  // The inner identifier is taken, not the column around it, because this test needs the node that
  // carries the recorded range.
  const sqlkit::Expr& identifier = *parsed.back().statements[0]->expressions()[1]->this_();
  ASSERT_TRUE(identifier.has_position());
  // The comment line fills 0 to 22 and its newline is 22, which puts the item at 35 and, with 19
  // characters, its end at 54. A search by text would answer 3 to 22, and byte offsets would be
  // one higher because of é.
  EXPECT_EQ(resolver.extract_sql_position(identifier), (SqlPosition{35, 54}));
}

TEST_F(TextPositionTest, ShortRecordedRangesFallBackToTheSearch) {
  std::string raw = "SELECT a AS b; SELECT a FROM t";
  resolver.set_raw_sql(raw);
  parsed.push_back(sqlkit::parse_one("SELECT a FROM t"));
  // The expected place is the first `a` of the raw SQL, not the one of the second statement at 22.
  EXPECT_EQ(resolver.extract_sql_position(*parsed.back().statements[0]->expressions()[0]),
            (SqlPosition{7, 8}));
}

TEST_F(TextPositionTest, ResolversOfARunShareOneIndexOfTheSameText) {
  std::string raw = "SELECT amount FROM t";
  ExpressionResolver other(kPlain, graph, context);
  resolver.set_raw_sql(raw);
  other.set_raw_sql(raw);
  const sqlkit::Expr& amount = item("SELECT amount");
  EXPECT_EQ(resolver.extract_sql_position(amount), (SqlPosition{7, 13}));
  // The address is remembered so that the second resolver can be shown to reuse the index held by
  // the run context instead of replacing it.
  const SqlTextIndex* first = context.sql_text_index.get();
  EXPECT_EQ(other.extract_sql_position(amount), (SqlPosition{7, 13}));
  EXPECT_EQ(context.sql_text_index.get(), first);
  // A different text must not be answered from the shared index: the old one would still say 7 to
  // 13, while `amount` now stands at 10 to 16.
  other.set_raw_sql("SELECT x, amount FROM t");
  EXPECT_EQ(other.extract_sql_position(amount), (SqlPosition{10, 16}));
}

TEST_F(TextPositionTest, BackfillStampsOnlyNewEdgesWithoutAPosition) {
  for (const char* name : {"a", "b", "c", "x"}) graph.add_node({.name = name, .fqn = name});
  graph.add_edge({.source_id = "a", .target_id = "x"});
  // The edge count serves as the mark between old and new: it is 1 here, so edge 0 is old and
  // edges 1 and 2 are new.
  std::size_t before = lineage.edges.size();
  graph.add_edge({.source_id = "b", .target_id = "x"});
  graph.add_edge({.source_id = "c", .target_id = "x", .sql_start = 1, .sql_end = 2});
  // Edge 0 lies before the mark and stays bare, edge 1 receives 5 and 9, and edge 2 keeps the 1
  // and 2 it was added with.
  resolver.backfill_sql_positions(5, 9, before);
  EXPECT_FALSE(lineage.edges[0].sql_start.has_value());
  EXPECT_EQ(lineage.edges[1].sql_start, 5);
  EXPECT_EQ(lineage.edges[1].sql_end, 9);
  EXPECT_EQ(lineage.edges[2].sql_start, 1);
  EXPECT_EQ(lineage.edges[2].sql_end, 2);
  // With no position to give, a backfill over all edges from 0 must leave the bare edge bare.
  resolver.backfill_sql_positions(std::nullopt, std::nullopt, 0);
  EXPECT_FALSE(lineage.edges[0].sql_start.has_value());
}

}  // namespace
}  // namespace ostrel::lineage::resolver
