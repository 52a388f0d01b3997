/*
 * Checks how variables are recorded and how their literals are put into SQL. Declaration and
 * assignment are tested through get, is_dynamic and literals, with names spelled in different
 * cases and prefixes to show that they share one key. The fold tests then fix where a name ends,
 * that inserted text is taken literally, and that entries apply in order.
 */
#include "ostrel/lineage/parser/scanning/variable_context.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::parser::scanning {
namespace {

TEST(VariableContextDeclareTest, RecordsTrimmedLiteralDefaultsOnly) {
  struct Case {
    const char* default_value;
    const char* stored;  // nullptr: nothing stored
  };
  // The rejected defaults each miss the literal pattern: "-5" has a sign, ".5" and "5." lack
  // digits on one side of the point, and N'abc' has a prefix. In 'a'' the last two quotes form a
  // doubled quote, so nothing closes the text.
  const Case cases[] = {
      {"  0  ", "0"},       {"1e5", "1e5"},
      {"1.5E-3", "1.5E-3"}, {"true", "true"},
      {"Null", "Null"},     {"'It''s'", "'It''s'"},
      {"\"dq\"", "\"dq\""}, {"'two\nlines'", "'two\nlines'"},
      {"", nullptr},        {"   ", nullptr},
      {"-5", nullptr},      {".5", nullptr},
      {"5.", nullptr},      {"0x1F", nullptr},
      {"N'abc'", nullptr},  {"'a' || 'b'", nullptr},
      {"'a''", nullptr},
  };
  for (const auto& c : cases) {
    VariableContext context;
    context.declare("@Total", c.default_value);
    if (c.stored) {
      EXPECT_EQ(context.get("total"), c.stored) << c.default_value;
    } else {
      EXPECT_FALSE(context.has_literals()) << c.default_value;
    }
  }
  // A declaration with no default at all must behave like one with an empty default.
  VariableContext no_default;
  no_default.declare("x");
  EXPECT_FALSE(no_default.has_literals());
}

// The two records are independent for declare: the literal is stored under x, yet the dynamic mark
// from the assignment remains.
TEST(VariableContextDeclareTest, DeclareAfterDynamicAssignLeavesBoth) {
  VariableContext context;
  context.assign("x", "f(y)");
  context.declare("X", "5");
  EXPECT_EQ(context.get("x"), "5");
  EXPECT_TRUE(context.is_dynamic("x"));
}

TEST(VariableContextAssignTest, LiteralsAndConcatenationsByFolding) {
  struct Case {
    const char* value;
    const char* skip_non_names;     // nullptr: dynamic
    const char* quoted_parts_only;  // nullptr: dynamic
  };
  // The two modes differ once something other than quoted parts, "||" and blanks appears.
  // Parentheses are skipped and numbers joined in the first mode, while the second gives up. A
  // name makes both fail, as does a quote left open.
  const Case cases[] = {
      {"'abc'", "'abc'", "'abc'"},
      {"'a' || 'b'", "'ab'", "'ab'"},
      {"'it''s' || 'x'", "'it''sx'", "'it''sx'"},
      {"'a' 'b' || 'c'", "'abc'", "'abc'"},
      {"'' || ''", "''", "''"},
      {"\"it's\" || 'x'", "'it'sx'", "'it'sx'"},
      {"'a' || x", nullptr, nullptr},
      {"'a' || @v", nullptr, nullptr},
      {"'a' || _v", nullptr, nullptr},
      {"'a' || é", nullptr, nullptr},
      {"x + 1", nullptr, nullptr},
      {"", nullptr, nullptr},
      {"'a' || 'b", nullptr, nullptr},
      {"'a' || ( 'b' )", "'ab'", nullptr},
      {"'a' || 5", "'a5'", nullptr},
      {"'sales_' || 2024", "'sales_2024'", nullptr},
      {"'v' || 1.5 || 'x'", "'v1.5x'", nullptr},
  };
  for (const auto& c : cases) {
    for (ConcatFolding folding :
         {ConcatFolding::SKIP_NON_NAMES, ConcatFolding::QUOTED_PARTS_ONLY}) {
      const char* expected =
          folding == ConcatFolding::SKIP_NON_NAMES ? c.skip_non_names : c.quoted_parts_only;
      // A new context per row and mode keeps an earlier result from satisfying a later check.
      VariableContext context(folding);
      context.assign(":V", c.value);
      if (expected) {
        EXPECT_EQ(context.get("v"), expected) << c.value;
        EXPECT_FALSE(context.is_dynamic("@v")) << c.value;
      } else {
        EXPECT_FALSE(context.get("v")) << c.value;
        EXPECT_TRUE(context.is_dynamic("v")) << c.value;
      }
    }
  }
}

TEST(VariableContextAssignTest, LiteralsKeepFirstEntryOrder) {
  VariableContext context;
  context.assign("a", "1");
  context.assign("b", "2");
  context.assign("a", "3");
  // Overwriting a with 3 leaves it ahead of b.
  EXPECT_EQ(context.literals(), (VariableContext::Literals{{"a", "3"}, {"b", "2"}}));
  context.assign("a", "f(x)");
  EXPECT_TRUE(context.is_dynamic("a"));
  context.assign("a", "4");
  EXPECT_FALSE(context.is_dynamic("a"));
  // Becoming dynamic removed a from the list, so its new literal enters after b instead of
  // returning to the old place.
  EXPECT_EQ(context.literals(), (VariableContext::Literals{{"b", "2"}, {"a", "4"}}));
  context.assign("b", "g()");
  context.assign("a", "h()");
  EXPECT_FALSE(context.has_literals());
}

TEST(VariableContextFoldTest, ReplacesPrefixedNamesAtWordEnds) {
  VariableContext context;
  context.assign("x", "'abc'");
  // A bare x is left alone because a prefix is required. The name must also end at the match, so
  // @xy, @x_1 and @xé stay, while @x.col is replaced up to the dot.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT a FROM t WHERE c = @x", "SELECT a FROM t WHERE c = 'abc'"},
      {"WHERE c = @X", "WHERE c = 'abc'"},
      {"WHERE c = :x", "WHERE c = 'abc'"},
      {"WHERE c = x", "WHERE c = x"},
      {"WHERE c = @xy OR d = @x_1", "WHERE c = @xy OR d = @x_1"},
      {"WHERE c = @xé", "WHERE c = @xé"},
      {"SELECT @x.col", "SELECT 'abc'.col"},
      {"SELECT a::x", "SELECT a:'abc'"},
      {"'@x' -- @x", "''abc'' -- 'abc'"},
  };
  for (const auto& [sql, folded] : cases) EXPECT_EQ(context.fold(sql), folded) << sql;
  // With no entries there is nothing to apply, and the text comes back unchanged.
  EXPECT_EQ(VariableContext().fold("WHERE c = @x"), "WHERE c = @x");
}

TEST(VariableContextFoldTest, InsertsLiteralsAsPlainText) {
  VariableContext context;
  // The value is full of sequences that replacement templates commonly treat as group references
  // or escapes; all of them must come out exactly as they went in.
  context.assign("p", R"('C:\dir\1 $1 \g<0> $$')");
  EXPECT_EQ(context.fold("SELECT @p"), R"(SELECT 'C:\dir\1 $1 \g<0> $$')");
}

TEST(VariableContextFoldTest, NamesWithPatternCharactersAreMatchedLiterally) {
  VariableContext context;
  context.assign("v.a", "1");
  // An unescaped dot would match any character and turn @vxa into 1 too.
  EXPECT_EQ(context.fold("@v.a @vxa"), "1 @vxa");
}

TEST(VariableContextFoldTest, LaterEntriesRewriteEarlierInsertions) {
  VariableContext context;
  context.assign("a", "'@b'");
  context.assign("b", "'z'");
  // The entry for a runs first and turns @a into '@b'; the entry for b then replaces @b inside
  // those quotes with 'z', giving ''z''. In the opposite entry order, @b would not yet be there to
  // replace.
  EXPECT_EQ(context.fold("@a"), "''z''");
}

}  // namespace
}  // namespace ostrel::lineage::parser::scanning
