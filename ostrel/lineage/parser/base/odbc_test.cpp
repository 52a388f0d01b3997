/*
 * Runs detection and unwrapping over the same inputs, so that the two functions are held to one
 * idea of what opens an escape. One table holds texts with their unwrapped form, another near
 * misses that must come back byte for byte.
 */
#include "ostrel/lineage/parser/base/odbc.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel::lineage::parser {
namespace {

struct UnwrapCase {
  std::string input;
  std::string expected;
};

TEST(OdbcEscapes, UnwrapsTopLevelOuterJoinEscapes) {
  // In {oj_a} the underscore is neither letter nor digit, so the keyword ends before it and _a
  // remains. A nested {fn ...} raises the depth to 2, so its brace does not close the outer
  // escape. A quoted '}' does close it, since quotes are not recognised, and the real closing
  // brace then stays in the output.
  const std::vector<UnwrapCase> cases = {
      {"", ""},
      {"SELECT * FROM {oj t1 LEFT OUTER JOIN t2 ON t1.a = t2.a} WHERE t1.b = 1",
       "SELECT * FROM t1 LEFT OUTER JOIN t2 ON t1.a = t2.a WHERE t1.b = 1"},
      {"{\n\t OJ a LEFT JOIN b ON a.x = b.x }", "a LEFT JOIN b ON a.x = b.x"},
      {"FROM{oj a LEFT JOIN b ON a.k = b.k}WHERE", "FROMa LEFT JOIN b ON a.k = b.kWHERE"},
      {"{oj_a}", "_a"},
      {"{oj}", ""},
      {"{oj", ""},
      {"{Oj(a LEFT JOIN b ON 1 = 1)}", "(a LEFT JOIN b ON 1 = 1)"},
      {"{oj a}{OJ b}", "ab"},
      {"x {oj a LEFT JOIN b ON a.x = b.x} y {oJ c}", "x a LEFT JOIN b ON a.x = b.x y c"},
      {"{oj a LEFT JOIN b ON a.x = {fn UCASE(b.y)}}", "a LEFT JOIN b ON a.x = {fn UCASE(b.y)}"},
      {"{oj {oj a LEFT JOIN b ON a.x = b.x} LEFT JOIN c ON c.y = a.y}",
       "{oj a LEFT JOIN b ON a.x = b.x} LEFT JOIN c ON c.y = a.y"},
      {"{oj a LEFT JOIN b ON a.s = '}' }", "a LEFT JOIN b ON a.s = '' }"},
      {"SELECT '{oj x}'", "SELECT 'x'"},
      {"SELECT * FROM {oj a LEFT JOIN b ON a.x = b.x", "SELECT * FROM a LEFT JOIN b ON a.x = b.x"},
      {"SELECT 'ä' FROM {oj ü LEFT JOIN ö ON 1 = 1 }", "SELECT 'ä' FROM ü LEFT JOIN ö ON 1 = 1"},
      {"x {", "x {"},
  };
  for (const UnwrapCase& c : cases) {
    EXPECT_EQ(unwrap_odbc_escapes(c.input), c.expected) << c.input;
    // Every case that changes holds an opening; the others hold none.
    EXPECT_EQ(contains_odbc_oj(c.input), c.input != c.expected) << c.input;
  }
}

TEST(OdbcEscapes, OtherEscapesAndNearMissesPassUnchanged) {
  // Form feed and vertical tab are not among the blanks allowed before the keyword.
  const std::vector<std::string> unchanged = {
      "{ojx}",          "{oj1 a}", "{ fn UCASE(a) }", "{d '2024-01-01'}", "{\fOJ a}", "{\vOJ a}",
      "{\xC2\xA0OJ a}",  // a no-break space is no opening blank
      "{ojé}",           // a letter right after the keyword
      "{oj\xD9\xA3}",    // an Arabic-Indic digit is numeric
  };
  for (const std::string& text : unchanged) {
    EXPECT_FALSE(contains_odbc_oj(text)) << text;
    EXPECT_EQ(unwrap_odbc_escapes(text), text) << text;
  }
}

TEST(OdbcEscapes, DetectionNeedsNoClosingBrace) {
  EXPECT_TRUE(contains_odbc_oj("{oj"));
  EXPECT_TRUE(contains_odbc_oj("SELECT 1 FROM {oj("));
  // One letter is too short for the keyword, and the scan must stop at the end of the text.
  EXPECT_FALSE(contains_odbc_oj("{o"));
}

}  // namespace
}  // namespace ostrel::lineage::parser
