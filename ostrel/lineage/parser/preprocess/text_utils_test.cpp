/*
 * Pins the text readers down on short inputs, mostly through tables of input and expected result
 * that print the failing text. The cases concentrate on the edges: multi-byte characters, quotes,
 * unclosed sections and blocks that never end.
 */
#include "ostrel/lineage/parser/preprocess/text_utils.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::parser::preprocess {
namespace {

TEST(SharedTextUtilsTest, NormalizeSql) {
  EXPECT_EQ(normalize_sql("   select  a ,\n b from  f ( x )   "), "SELECT A , B FROM F( X )");
  // Upper-casing may lengthen a text: one letter becomes two here.
  EXPECT_EQ(normalize_sql("straße"), "STRASSE");
}

TEST(SharedTextUtilsTest, BalancedParens) {
  // The start must sit exactly on a parenthesis, an index past the end gives nothing, and a quoted
  // parenthesis still closes the pair, which leaves just the first quote as the inside.
  const std::tuple<const char*, std::size_t, std::optional<std::string>> cases[] = {
      {"f(a, (b), c) + 1", 1, "a, (b), c"},
      {"f(a, (b), c) + 1", 0, std::nullopt},
      {"f(a", 1, std::nullopt},
      {"(')')", 0, "'"},
      {"é(x)", 1, "x"},
      {"()", 5, std::nullopt},
  };
  for (const auto& [s, start, inside] : cases) {
    EXPECT_EQ(extract_balanced_parens(s, start), inside) << s << " at " << start;
  }
}

TEST(SharedTextUtilsTest, FirstVarAndCursorName) {
  EXPECT_EQ(extract_first_var("v t1 := t1(1, 2);"), "v");
  EXPECT_EQ(extract_first_var("x number := 1;"), "");
  EXPECT_EQ(extract_cursor_name("CURSOR c_emp IS SELECT a FROM emp"), "c_emp");
  EXPECT_EQ(extract_cursor_name("CURSOR c_emp FOR SELECT a FROM emp"), "");
}

TEST(SharedTextUtilsTest, FindMatchingEnd) {
  const auto length = [](std::string_view s) { return static_cast<long>(s.size()); };
  // END LOOP leaves the depth alone, so the block ends after the semicolon that follows proc_name.
  const std::string tail = "BEGIN LOOP x; END LOOP; END proc_name; more";
  // AS after the END of the CASE expression is read like a label, so the expected end is the first
  // semicolon.
  const std::string case_expr = "BEGIN SELECT CASE WHEN a THEN 1 END AS c FROM t; x; END;";
  // Two BEGINs with one END give -1, and a leading END without its BEGIN is ignored.
  const std::pair<std::string, long> cases[] = {
      {"BEGIN x := 1; END;", 18},
      {"BEGIN IF a THEN b; END IF; END;", length("BEGIN IF a THEN b; END IF; END;")},
      {"BEGIN x; END ;", length("BEGIN x; END ;")},
      {"BEGIN BEGIN x; END; y", -1},
      {"SELECT 1", -1},
      {"END; BEGIN x; END;", length("END; BEGIN x; END;")},
      {case_expr, static_cast<long>(case_expr.find(';') + 1)},
      {tail, static_cast<long>(tail.find("; more") + 1)},
      {"(BEGIN x END)", 12},
  };
  for (const auto& [text, end] : cases) EXPECT_EQ(find_matching_end(text), end) << text;
  // Indexes count code points, in and out.
  EXPECT_EQ(find_matching_end("éé BEGIN x; END; BEGIN y; END;", 3), 16);
  // Index 1 drops the x, and the result still counts from the start of the whole text, 14 being
  // its full length.
  EXPECT_EQ(find_matching_end("xBEGIN y; END;", 1), 14);  // a word boundary at the start
}

TEST(SharedTextUtilsTest, StripComments) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/*x*/b", "ab"},
      {"a -- note", "a "},
      {"a /* one\ntwo */ b", "a \n b"},
      {"a -- c\r\nb", "a \nb"},
      {"'a -- b'", "'a -- b'"},
      {"$$ -- c $$", "$$ -- c $$"},
      {"\"x/*y\" \"--\"", "\"x/*y\" \"--\""},
      {"'it''s' -- c", "'it''s' "},
      {"/* a /* b */ c */", " c */"},
      {"a # b", "a # b"},
      {"a - b / c $ d", "a - b / c $ d"},
      {"x /* open\nend", "x \n"},
  };
  for (const auto& [text, stripped] : cases) EXPECT_EQ(strip_comments(text), stripped) << text;
}

TEST(SharedTextUtilsTest, PatternsAsDocumented) {
  // The comma in the type is outside the characters the pattern allows, as are the dot and percent
  // sign in the next case.
  EXPECT_FALSE(DECLARE_ORACLE().search("v NUMBER(10,2);"));
  EXPECT_FALSE(DECLARE_ORACLE().search("v t.c%TYPE;"));
  const auto declared = DECLARE_ORACLE().search("x := 0;\n  v_n NUMBER(10) := 5;");
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->group(1), "v_n");
  EXPECT_EQ(declared->group(2), "5");
  const auto assigned = ASSIGN_ORACLE().search("s := 'a;b';");
  ASSERT_TRUE(assigned);
  // The semicolon inside the quotes ends the value, since the pattern knows nothing of quotes.
  EXPECT_EQ(assigned->group(2), "'a");
  EXPECT_TRUE(CF_START_RE().match("  elsif x"));
  EXPECT_FALSE(CF_START_RE().match("ENDIF"));
  EXPECT_TRUE(DML_START_RE().match(" with w as (select 1)"));
  EXPECT_FALSE(DML_INNER_RE().search("WITH w"));
  // The lazy group stops at the nearest marker, so two sections are not joined into one.
  EXPECT_EQ(DOLLAR_QUOTE_RE().search("a $$x$$ $$y$$")->group(1), "x");
}

}  // namespace
}  // namespace ostrel::lineage::parser::preprocess
