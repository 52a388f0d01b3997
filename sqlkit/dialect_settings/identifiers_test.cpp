/*
 * Checks case folding, safe-name matching and quoting decisions against small identifier nodes
 * built in an arena. Each test starts from the base settings and changes one strategy or flag
 * where needed, so the remaining defaults, such as the LOWERCASE strategy, take part in the
 * expected results. Parent nodes are built only where the parent influences the answer. The
 * quoting tests cover both the decision and the flag it writes to the node.
 */
#include "sqlkit/dialect_settings/identifiers.hpp"

#include <gtest/gtest.h>

#include "sqlkit/tree/arena.hpp"
#include "sqlkit/tree/builders.hpp"
#include "sqlkit/tree/expr.hpp"

namespace sqlkit {
namespace {

// Returns a fresh copy each time, so a strategy set for one case cannot leak into the next.
DialectSettings with_strategy(NormalizationStrategy strategy) {
  DialectSettings settings = base_settings();
  settings.normalization_strategy = strategy;
  return settings;
}

struct NormalizeCase {
  NormalizationStrategy strategy;
  std::string name;
  bool quoted;
  std::string expected;
};

TEST(NormalizeIdentifier, FoldsPerStrategyAndKeepsQuotedUnlessCaseInsensitive) {
  using NS = NormalizationStrategy;
  // Each strategy appears with the same mixed-case name unquoted and quoted, so a pair differs
  // only in whether the quotes protect the text.
  const NormalizeCase cases[] = {
      {NS::LOWERCASE, "FoO", false, "foo"},
      {NS::LOWERCASE, "FoO", true, "FoO"},
      {NS::UPPERCASE, "FoO", false, "FOO"},
      {NS::UPPERCASE, "FoO", true, "FoO"},
      {NS::CASE_SENSITIVE, "FoO", false, "FoO"},
      {NS::CASE_SENSITIVE, "FoO", true, "FoO"},
      {NS::CASE_INSENSITIVE, "FoO", false, "foo"},
      {NS::CASE_INSENSITIVE, "FoO", true, "foo"},
      {NS::CASE_INSENSITIVE_UPPERCASE, "FoO", false, "FOO"},
      {NS::CASE_INSENSITIVE_UPPERCASE, "FoO", true, "FOO"},
      // Full Unicode case mapping, as Python's str.upper / str.lower.
      {NS::UPPERCASE, "straße", false, "STRASSE"},
      {NS::LOWERCASE, "ÄÖÜ", false, "äöü"},
  };
  auto arena = Arena::create();
  for (const auto& c : cases) {
    Expr* identifier = to_identifier(*arena, c.name, c.quoted);
    // Comparing pointers shows that the node is edited in place and not replaced.
    EXPECT_EQ(normalize_identifier(with_strategy(c.strategy), identifier), identifier);
    EXPECT_EQ(identifier->text(key::this_), c.expected)
        << repr(c.strategy) << " " << c.name << " quoted=" << c.quoted;
    // Folding must leave the flag alone: a quoted FoO under CASE_INSENSITIVE becomes foo but is
    // still quoted.
    EXPECT_EQ(identifier->arg(key::quoted).truthy(), c.quoted);
    // The text-only function must agree with the node version for the same inputs.
    EXPECT_EQ(normalize_identifier_text(with_strategy(c.strategy), c.name, c.quoted), c.expected);
  }
}

TEST(NormalizeIdentifier, LeavesOtherNodesAndNullAlone) {
  auto arena = Arena::create();
  Expr* col = column(*arena, "FoO");
  DialectSettings settings = base_settings();
  // The column is not an Identifier, so it comes back untouched, and the function does not descend
  // to the name inside it.
  EXPECT_EQ(normalize_identifier(settings, col), col);
  EXPECT_EQ(col->text(key::this_), "FoO");  // only the Identifier itself is normalized
  EXPECT_EQ(normalize_identifier(settings, nullptr), nullptr);
}

TEST(CaseSensitive, LooksForCharactersTheStrategyWouldFold) {
  using NS = NormalizationStrategy;
  EXPECT_TRUE(case_sensitive(with_strategy(NS::LOWERCASE), "fooBar"));
  // Digits and underscores have no case, so they never make a text case-sensitive.
  EXPECT_FALSE(case_sensitive(with_strategy(NS::LOWERCASE), "foo_bar1"));
  EXPECT_TRUE(case_sensitive(with_strategy(NS::UPPERCASE), "FOOb"));
  EXPECT_FALSE(case_sensitive(with_strategy(NS::UPPERCASE), "FOO_1"));
  EXPECT_FALSE(case_sensitive(with_strategy(NS::CASE_INSENSITIVE), "FooBar"));
  // Only CASE_INSENSITIVE is exempt; the other strategies look for upper case.
  EXPECT_TRUE(case_sensitive(with_strategy(NS::CASE_SENSITIVE), "Foo"));
  EXPECT_TRUE(case_sensitive(with_strategy(NS::CASE_INSENSITIVE_UPPERCASE), "Foo"));
  // The check covers letters beyond ASCII, which take more than one byte in UTF-8.
  EXPECT_TRUE(case_sensitive(with_strategy(NS::LOWERCASE), "É"));
}

TEST(SafeIdentifier, MatchesALetterOrUnderscoreThenWordCharacters) {
  EXPECT_TRUE(is_safe_identifier("_a1"));
  EXPECT_TRUE(is_safe_identifier("a"));
  EXPECT_TRUE(is_safe_identifier("aé中"));   // \w is Unicode-aware after the first character
  EXPECT_TRUE(is_safe_identifier("abc\n"));  // $ also matches before a final newline
  EXPECT_FALSE(is_safe_identifier(""));
  EXPECT_FALSE(is_safe_identifier("1a"));
  // The first character has to be ASCII, although the same letter is accepted in a later position.
  EXPECT_FALSE(is_safe_identifier("éa"));
  EXPECT_FALSE(is_safe_identifier("a b"));
  EXPECT_FALSE(is_safe_identifier("a-b"));
}

TEST(CanQuote, FollowsIdentifyModes) {
  auto arena = Arena::create();
  DialectSettings settings = base_settings();
  Expr* plain = to_identifier(*arena, "foo", false);
  Expr* upper = to_identifier(*arena, "Foo", false);
  Expr* spaced = to_identifier(*arena, "a b", false);
  Expr* quoted = to_identifier(*arena, "Foo", true);

  // An identifier that is already quoted stays quotable even when the mode is NEVER.
  EXPECT_TRUE(can_quote(settings, *quoted, Identify::NEVER));
  EXPECT_FALSE(can_quote(settings, *plain, Identify::NEVER));
  EXPECT_TRUE(can_quote(settings, *upper, Identify::ALWAYS));
  EXPECT_TRUE(can_quote(settings, *plain, Identify::SAFE));
  // Unquoted Foo resolves to foo under the default strategy, while quoted it would stay Foo, so
  // quoting would change which name it means.
  EXPECT_FALSE(can_quote(settings, *upper, Identify::SAFE));
  // The space fails the plain-name pattern, so SAFE refuses this name although it has no
  // upper-case letter; UNSAFE accepts it below for the same reason.
  EXPECT_FALSE(can_quote(settings, *spaced, Identify::SAFE));
  EXPECT_FALSE(can_quote(settings, *plain, Identify::UNSAFE));
  EXPECT_TRUE(can_quote(settings, *upper, Identify::UNSAFE));
  EXPECT_TRUE(can_quote(settings, *spaced, Identify::UNSAFE));
}

TEST(CanQuote, NeverQuotesAFunctionNameNorOraclePseudocolumns) {
  auto arena = Arena::create();
  DialectSettings settings = base_settings();
  Expr* name = to_identifier(*arena, "Foo", false);
  // The result is dropped because only the parent link matters: can_quote reads the identifier's
  // parent, and the arena owns the nodes.
  arena->make(exp::Anonymous, {{"this", name}});
  EXPECT_FALSE(can_quote(settings, *name, Identify::ALWAYS));

  Expr* rownum = to_identifier(*arena, "ROWNUM", false);
  arena->make(exp::Pseudocolumn, {{"this", rownum}});
  // With the default setting a pseudocolumn parent has no effect, so this result shows that the
  // later refusal comes from the flag alone.
  EXPECT_TRUE(can_quote(settings, *rownum, Identify::ALWAYS));
  settings.quotes_pseudocolumns = false;
  EXPECT_FALSE(can_quote(settings, *rownum, Identify::ALWAYS));
  Expr* quoted_rownum = to_identifier(*arena, "ROWNUM", true);
  arena->make(exp::Pseudocolumn, {{"this", quoted_rownum}});
  // The quoted check runs before both the pseudocolumn rule and the NEVER test, so each of them is
  // overruled here.
  EXPECT_TRUE(can_quote(settings, *quoted_rownum, Identify::NEVER));
}

TEST(QuoteIdentifier, QuotesAlwaysOrOnlyWhenUnsafe) {
  auto arena = Arena::create();
  DialectSettings settings = base_settings();
  Expr* plain = to_identifier(*arena, "foo", false);
  quote_identifier(settings, plain, /*identify=*/false);
  EXPECT_FALSE(plain->arg(key::quoted).truthy());
  Expr* upper = to_identifier(*arena, "Foo", false);
  quote_identifier(settings, upper, /*identify=*/false);
  EXPECT_TRUE(upper->arg(key::quoted).truthy());
  // The same node is reused on purpose after its flag was set to false. In the opposite order the
  // flag would already be true, and the call without identify would keep it.
  quote_identifier(settings, plain, /*identify=*/true);
  EXPECT_TRUE(plain->arg(key::quoted).truthy());
}

}  // namespace
}  // namespace sqlkit
