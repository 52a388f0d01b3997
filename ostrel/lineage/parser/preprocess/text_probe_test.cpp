#include "ostrel/lineage/parser/preprocess/text_probe.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::lineage::parser::preprocess {
namespace {

TEST(TextProbe, FindsMarkersInEitherCaseAndTreatsNonAsciiAsAHit) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"SELECT a FROM t", false},
      {"", false},
      {"SELECT 1 -- note", true},
      {"SELECT a - b", false},
      {"x -", false},
      {"# note", true},
      {"DeLiMiTeR $$", true},
      {"delimite", false},
      {"SELECT 'delimiter'", true},       // a literal still counts: the probe reads no syntax
      {"\r\r", false},                    // only letters fold: CR is not a hyphen
      {"SELECT 'caf\xC3\xA9'", true},     // non-ASCII: only the full scan can tell
      {"SELECT del\xC4\xB1miter", true},  // the dotless i upper-cases to I
  };
  for (const Case& c : cases) {
    EXPECT_EQ(may_contain_any(c.text, {"--", "#", "delimiter"}), c.expected) << c.text;
  }
}

TEST(TextProbe, FindsWordsOnlyWhereNoLetterTouchesThem) {
  struct Case {
    std::string text;
    bool expected;
  };
  const Case cases[] = {
      {"DROP TABLE IF EXISTS t", true},
      {"SELECT modify, diff, done FROM t", false},
      {"if", true},
      {"x:=1;IF(a)", true},
      {"SELECT 1if, t_if, $if", true},  // a digit, "_" or "$" bounds the word: a superset
      {"SELECT ifx FROM t WHERE xif", false},
      {"SELECT 'ca\xC3\xB1o' FROM t", true},  // non-ASCII: only the full scan can tell
  };
  for (const Case& c : cases) EXPECT_EQ(may_contain_any_word(c.text, {"if"}), c.expected) << c.text;
}

}  // namespace
}  // namespace ostrel::lineage::parser::preprocess
