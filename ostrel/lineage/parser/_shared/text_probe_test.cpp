#include "ostrel/lineage/parser/_shared/text_probe.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::lineage::parser::_shared {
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

}  // namespace
}  // namespace ostrel::lineage::parser::_shared
