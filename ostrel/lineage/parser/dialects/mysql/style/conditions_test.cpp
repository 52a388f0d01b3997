// Loop and branch condition records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"

namespace ostrel::lineage::parser::styles {
namespace {

// A condition of nullopt means that no record is expected; the variables and literals are then not
// compared.
struct LoopCase {
  std::string part;
  std::optional<std::string> condition;
  std::vector<std::string> variables;
  std::vector<std::string> literals;
};

// The condition is expected as it stands in the source, line breaks inside it included. Variables
// come in order of appearance, keep their case, so v and V are two, and lose the @ of a user
// variable. A quoted string adds neither a variable nor a literal to a loop record.
TEST(MysqlConditions, LoopConditions) {
  const LoopCase cases[] = {
      {"WHILE i < 10 DO SET i = i + 1; END WHILE", "i < 10", {"i"}, {"10"}},
      {"WHILE NOT done AND cnt IS NULL DO SET x = 1; END WHILE",
       "NOT done AND cnt IS NULL",
       {"done", "cnt"},
       {}},
      // A word in quotes is no variable.
      {"WHILE status <> 'closed' DO SET x = 1; END WHILE", "status <> 'closed'", {"status"}, {}},
      {"WHILE v < 1 OR V > 2 DO SET x = 1; END WHILE", "v < 1 OR V > 2", {"v", "V"}, {"1", "2"}},
      {"WHILE @n > 0.5 DO SET x = 1; END WHILE", "@n > 0.5", {"n"}, {"0.5"}},
      {"WHILE i < 3\nDO SET i = i + 1; END WHILE", "i < 3", {"i"}, {"3"}},
      {"REPEAT SET i = i + 1; UNTIL i >= 10 END REPEAT;", "i >= 10", {"i"}, {"10"}},
      // Labelled loops, an UNTIL over two lines and END REPEAT with its label.
      {"lbl: WHILE x > 0 DO SET x = x - 1; END WHILE lbl", "x > 0", {"x"}, {"0"}},
      {"REPEAT SET i = i + 1; UNTIL i > 5\n  AND j < 2 END REPEAT;",
       "i > 5\n  AND j < 2",
       {"i", "j"},
       {"5", "2"}},
      {"lbl: REPEAT SET i = i + 1; UNTIL i > 5 END REPEAT lbl;", "i > 5", {"i"}, {"5"}},
      {"LOOP SET i = 1; END LOOP", std::nullopt, {}, {}},
      {"SET x = 1", std::nullopt, {}, {}},
      {"", std::nullopt, {}, {}},
  };
  for (const LoopCase& c : cases) {
    std::optional<protocol::ControlCondition> record = MysqlParser::extract_loop_condition(c.part);
    // The presence of a record must match before its fields are read; when both sides have none,
    // nothing is left to compare.
    ASSERT_EQ(record.has_value(), c.condition.has_value()) << c.part;
    if (!record) continue;
    EXPECT_EQ(record->condition, *c.condition) << c.part;
    EXPECT_EQ(record->variables, c.variables) << c.part;
    EXPECT_EQ(record->literals, c.literals) << c.part;
  }
}

// Repeated names and strings are listed once, and the name in backticks is not listed as a
// variable. Numbers come before strings whatever their order in the text: 'open' appears first,
// yet the literals are 3, 1, open.
TEST(MysqlConditions, ConditionTokensGiveVariablesThenNumbersThenStrings) {
  protocol::ControlCondition record = parse_cond_vars_and_lits(
      "order_state = 'open' AND retry_count < 3 AND order_state <> 'open' AND `q` = 1");
  EXPECT_EQ(record.variables, (std::vector<std::string>{"order_state", "retry_count"}));
  EXPECT_EQ(record.literals, (std::vector<std::string>{"3", "1", "open"}));
  // Empty input is valid and gives an empty condition; the branch readers use this for ELSE and
  // for the END of an IF.
  EXPECT_EQ(parse_cond_vars_and_lits("").condition, "");
}

// Keeps empty conditions in the list, so the cases below also check the place of the ELSE and END
// records.
std::vector<std::string> conditions_of(std::string_view part) {
  std::vector<std::string> out;
  for (const protocol::ControlCondition& record : MysqlParser::extract_branch_conditions(part)) {
    out.push_back(record.condition);
  }
  return out;
}

// An IF ends with an empty record for its END, so even "IF x > 0 THEN ... END IF" gives two, while
// a CASE without ELSE gives only its WHEN records. Conditions of nested IF blocks do not show up:
// "IF a THEN ... ELSE IF c THEN ... END IF; END IF" yields "a" and two empty ones, for the outer
// ELSE and END. The operand of CASE is wrapped even when it already has parentheses, hence "((a +
// b)) = 3". The last two parts are no blocks and give nothing.
TEST(MysqlConditions, BranchConditions) {
  using Texts = std::vector<std::string>;
  const std::pair<std::string, Texts> cases[] = {
      {"IF x > 0 THEN INSERT INTO t VALUES (1); END IF", {"x > 0", ""}},
      {"IF a = 1 THEN SET x = 1; ELSEIF b = 2 THEN SET x = 2; ELSE SET x = 3; END IF",
       {"a = 1", "b = 2", "", ""}},
      {"IF a THEN SET x = 1; ELSE IF c THEN SET y = 1; END IF; END IF", {"a", "", ""}},
      {"IF CASE WHEN a THEN 1 ELSE 0 END = 1 THEN SET x = 1; END IF",
       {"CASE WHEN a THEN 1 ELSE 0 END = 1", ""}},
      {"IF IF(a > 0, 1, 0) = 1 THEN SET x = 1; END IF", {"IF(a > 0, 1, 0) = 1", ""}},
      {"IF EXISTS (SELECT 1 FROM t WHERE c = 'x') THEN SET x = 1; END IF",
       {"EXISTS (SELECT 1 FROM t WHERE c = 'x')", ""}},
      // A nested IF whose condition starts with "(" is a block like any IF statement, so the
      // outer ELSE and END are read; REPEAT('a', 2) opens nothing.
      {"IF a THEN IF (b) THEN SET x = 1; END IF; ELSE SET y = 1; END IF", {"a", "", ""}},
      {"IF REPEAT('a', 2) = 'aa' THEN SET x = 1; END IF", {"REPEAT('a', 2) = 'aa'", ""}},
      {"CASE v WHEN 1 THEN SET x = 1; WHEN 2 THEN SET x = 2; ELSE SET x = 0; END CASE",
       {"(v) = 1", "(v) = 2", ""}},
      {"CASE WHEN a > 1 THEN SET x = 1; WHEN b IS NULL THEN SET x = 2; END CASE",
       {"a > 1", "b IS NULL"}},
      {"CASE (a + b) WHEN 3 THEN SET x = 1; END CASE", {"((a + b)) = 3"}},
      {"CASE v WHEN 1 THEN IF (b) THEN SET x = 1; END IF; WHEN 2 THEN SET x = 2; END CASE",
       {"(v) = 1", "(v) = 2"}},
      {"SET x = 1", {}},
      {"IF(a, 1, 2)", {}},
  };
  for (const auto& [part, conditions] : cases) {
    EXPECT_EQ(conditions_of(part), conditions) << part;
  }
}

}  // namespace
}  // namespace ostrel::lineage::parser::styles
