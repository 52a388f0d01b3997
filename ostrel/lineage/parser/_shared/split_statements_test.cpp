/*
 * Checks the three things a split yields: where the text is cut, the code point each statement
 * starts at and its conditional flag. The worked body compares whole records, while the case
 * tables look at one member at a time and print the body on a mismatch.
 */
#include "ostrel/lineage/parser/_shared/split_statements.hpp"

#include <gtest/gtest.h>

namespace ostrel::lineage::parser::_shared {
namespace {

using Statements = std::vector<SplitStatement>;

TEST(SharedSplitStatementsTest, WorkedBody) {
  const std::string body =
      "x := 1;\nIF a > 0 THEN\n  INSERT INTO t VALUES (1);\nELSE\n  DELETE FROM t;\nEND IF;\n"
      "UPDATE u SET c = 1";
  // The first semicolon is code point 6, so the IF piece starts at 7, on the newline that its
  // trimmed text no longer shows. That piece leaves a depth of 1, which makes ELSE conditional;
  // END IF takes it back to 0.
  EXPECT_EQ(_split_statements(body),
            (Statements{{"x := 1", 0, false},
                        {"IF a > 0 THEN\n  INSERT INTO t VALUES (1)", 7, true},
                        {"ELSE\n  DELETE FROM t", 49, true},
                        {"END IF", 71, false},
                        {"UPDATE u SET c = 1", 79, false}}));
}

TEST(SharedSplitStatementsTest, WhereSemicolonsCut) {
  // Backticks, brackets, tagged dollar quotes and -- comments shelter no semicolon. In the BEGIN
  // IF row the END of END IF takes the nesting from 1 to 0, so the cut falls right behind it.
  // BEGIN TRANSACTION raises a nesting that nothing lowers, so that body stays one statement.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {}},
      {" ; ;\n", {}},
      {"SELECT 1", {"SELECT 1"}},
      {"v := 'it''s; ok'; y", {"v := 'it''s; ok'", "y"}},
      {"a := \"x;y\"; b := $$ ; ' $$; c", {"a := \"x;y\"", "b := $$ ; ' $$", "c"}},
      {"a := 'open; b", {"a := 'open; b"}},
      {"a := 'x\\'; b", {"a := 'x\\'", "b"}},
      {"a := `x;y`; [p;q]", {"a := `x", "y`", "[p", "q]"}},
      {"-- c; d\nx", {"-- c", "d\nx"}},
      {"a := $tag$ x; $tag$", {"a := $tag$ x", "$tag$"}},
      {"BEGIN x; y; END; z", {"BEGIN x; y; END", "z"}},
      {"BEGIN TRANSACTION; x; y", {"BEGIN TRANSACTION; x; y"}},
      {"BEGIN IF c THEN x; END IF; y; END", {"BEGIN IF c THEN x; END IF", "y", "END"}},
      {"END; x", {"END", "x"}},
      {"legend; append; weekend; end_date; beginning; x",
       {"legend", "append", "weekend", "end_date", "beginning", "x"}},
      {"a := $$ open; b", {"a := $$ open; b$$"}},
  };
  for (const auto& [body, texts] : cases) {
    std::vector<std::string> got;
    for (const auto& statement : _split_statements(body)) got.push_back(statement.text);
    EXPECT_EQ(got, texts) << body;
  }
}

TEST(SharedSplitStatementsTest, StartsCountCodePoints) {
  EXPECT_EQ(_split_statements("a;;b"), (Statements{{"a", 0, false}, {"b", 3, false}}));
  // The é takes two bytes but is one code point, so y starts at 9 and not at 10.
  EXPECT_EQ(_split_statements("x := 'é'; y"),
            (Statements{{"x := 'é'", 0, false}, {"y", 9, false}}));
  // Five code points up to the first semicolon and seven up to the second make 12; in bytes it
  // would be 14.
  EXPECT_EQ(_split_statements("über; ärger; z")[2].start, 12u);
}

std::vector<bool> flags(std::string_view body) {
  std::vector<bool> out;
  for (const auto& statement : _split_statements(body)) out.push_back(statement.is_conditional);
  return out;
}

TEST(SharedSplitStatementsTest, ConditionalFlags) {
  // In the RAISE EXCEPTION row the flag lasts through END, because the depth drops only after END
  // has been judged; y is the first statement outside.
  const std::pair<const char*, std::vector<bool>> cases[] = {
      {"ELSE x; y", {true, false}},
      {"IF a THEN x; END IF; y", {true, false, false}},
      // A construct opened and closed in one statement leaves no depth behind.
      {"BEGIN IF a THEN x; END IF; END; y", {false, false, false}},
      {"BEGIN IF a THEN x; END IF; WHILE b LOOP y; END LOOP; END; z",
       {false, true, false, false, false}},
      {"IF a THEN BEGIN x; END; END IF; y", {true, false, false}},
      {"WHILE a LOOP x; END LOOP; y", {true, false, false}},
      {"RAISE EXCEPTION 'bad'; x; END; y", {true, true, true, false}},
      // Look-alikes of control flow leave the following statements unconditional.
      {"SELECT CASE WHEN a THEN 1 END FROM t; x", {false, false}},
      {"SELECT a FROM t FOR UPDATE; x", {false, false}},
      {"OPEN c FOR SELECT a FROM t; x", {false, false}},
      {"msg := 'END IF'; x", {false, false}},
      {"msg := 'IF'; x", {false, false}},
      {"msg := 'EXCEPTION'; x", {false, false}},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(flags(body), expected) << body;
}

}  // namespace
}  // namespace ostrel::lineage::parser::_shared
