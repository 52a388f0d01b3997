// One condition record per branch of an IF or CASE statement, in the order of the branches.
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using TT = sqlkit::TokenType;

namespace {

// An empty or reversed range gives an empty text, so the unsigned subtraction cannot wrap.
std::string cut(std::string_view sql, std::size_t from, std::size_t to) {
  if (to <= from) return {};
  return text::strip(sql.substr(from, to - from));
}

}  // namespace

// The blank in "IF " keeps the function call IF(a, 1, 2) out. A part that starts with a label
// gives no records either.
std::vector<protocol::ControlCondition> MysqlParser::extract_branch_conditions(
    std::string_view part) {
  std::string trimmed = text::strip(part);
  std::string probe = text::upper(trimmed.substr(0, 5));
  if (probe.starts_with("IF ")) return extract_if_conditions(trimmed);
  if (probe.starts_with("CASE ")) return extract_case_conditions(trimmed);
  return {};
}

// An IF is read with the tokens the stretch already has; a CASE is passed on as text and tokenized
// again.
std::vector<protocol::ControlCondition> MysqlParser::extract_branch_conditions(
    const mysql::Stretch& part) {
  std::string probe = text::upper(part.view().substr(0, 5));
  if (probe.starts_with("IF ")) return extract_if_conditions(part);
  if (probe.starts_with("CASE ")) return extract_case_conditions(part.view());
  return {};
}

std::vector<protocol::ControlCondition> extract_if_conditions(std::string_view sql) {
  std::vector<sqlkit::Token> tokens = mysql::tokenize(sql);
  return extract_if_conditions(mysql::whole_stretch(sql, tokens));
}

// Gives a record for each condition that ends in THEN, and an empty one for ELSE and for the
// closing END. "IF a = 1 THEN ... ELSEIF b = 2 THEN ... ELSE ... END IF" yields "a = 1", "b = 2",
// "" and "". The empty record of ELSE holds its place, so that body numbers can be used as
// indexes.
std::vector<protocol::ControlCondition> extract_if_conditions(const mysql::Stretch& part) {
  mysql::Tokens tokens = part.tokens;
  std::string_view sql = part.text;
  std::vector<protocol::ControlCondition> records;
  std::size_t i = 0;
  while (i < tokens.size() && !mysql::is_word(tokens[i], "IF")) ++i;
  if (i >= tokens.size()) return records;
  int paren_depth = 0;
  // The IF just found counts as open, so its own words are at depth 1 and nested blocks lie
  // deeper.
  int block_depth = 1;
  std::size_t condition_start = static_cast<std::size_t>(tokens[i].end) + 1;
  bool in_condition = true;
  for (++i; i < tokens.size(); ++i) {
    const sqlkit::Token& token = tokens[i];
    // Taken before the token changes the depths, so the END that closes this IF is still seen at
    // depth 1.
    bool top = paren_depth == 0 && block_depth == 1;
    // The THEN of a CASE expression inside the condition lies at depth 2 and is passed over, so
    // "IF CASE WHEN a THEN 1 ELSE 0 END = 1 THEN" is cut at the last THEN.
    if (top && in_condition && mysql::is_word(token, "THEN")) {
      std::string condition = cut(sql, condition_start, static_cast<std::size_t>(token.start));
      if (!condition.empty()) records.push_back(parse_cond_vars_and_lits(condition));
      in_condition = false;
      continue;
    }
    if (top && !in_condition) {
      if (mysql::is_word(token, "ELSEIF") || mysql::is_word(token, "ELSIF") ||
          mysql::is_word(token, "ELIF")) {
        condition_start = static_cast<std::size_t>(token.end) + 1;
        in_condition = true;
      } else if (mysql::is_word(token, "ELSE") || mysql::is_word(token, "END")) {
        records.push_back(parse_cond_vars_and_lits(""));
      }
    }
    MysqlParser::Depths next = MysqlParser::track_depths(part, i, paren_depth, block_depth);
    // The returned index is the last token consumed, possibly the end of a whole nested block; the
    // loop's own step then moves past it.
    i = next.i;
    paren_depth = next.paren_depth;
    block_depth = next.block_depth;
  }
  return records;
}

// Works in two passes from the token after CASE: the first finds the operand, the second makes a
// record per WHEN and an empty one for ELSE. "CASE v WHEN 1 ... WHEN 2 ... ELSE ..." yields "(v) =
// 1", "(v) = 2" and "". Unlike the IF form, END adds no record.
std::vector<protocol::ControlCondition> extract_case_conditions(std::string_view sql) {
  std::vector<sqlkit::Token> tokens = mysql::tokenize(sql);
  std::vector<protocol::ControlCondition> records;
  std::size_t scan = 0;
  while (scan < tokens.size() && !mysql::is_word(tokens[scan], "CASE")) ++scan;
  if (scan >= tokens.size()) return records;
  ++scan;

  // The operand of CASE operand WHEN ...; empty for a searched CASE.
  std::string operand;
  {
    int paren_depth = 0;
    int block_depth = 1;
    // -1 means that no operand token has been seen, which is still so when WHEN directly follows
    // CASE.
    int operand_start = -1;
    int operand_end = -1;
    for (std::size_t i = scan; i < tokens.size(); ++i) {
      const sqlkit::Token& token = tokens[i];
      if (mysql::is_word(token, "WHEN")) {
        if (paren_depth == 0 && block_depth == 1 && operand_start >= 0) {
          operand = cut(sql, static_cast<std::size_t>(operand_start),
                        static_cast<std::size_t>(operand_end));
        }
        break;
      }
      if (operand_start < 0 && token.token_type != TT::SEMICOLON) operand_start = token.start;
      // The end moves along with every token before WHEN, so an operand of several tokens such as
      // (a + b) is taken whole.
      if (operand_start >= 0) operand_end = token.end + 1;
      MysqlParser::Depths next = MysqlParser::track_depths(tokens, i, paren_depth, block_depth);
      i = next.i;
      paren_depth = next.paren_depth;
      block_depth = next.block_depth;
    }
  }

  int paren_depth = 0;
  int block_depth = 1;
  for (std::size_t i = scan; i < tokens.size(); ++i) {
    const sqlkit::Token& token = tokens[i];
    bool top = paren_depth == 0 && block_depth == 1;
    if (top && mysql::is_word(token, "WHEN")) {
      std::size_t value_start = static_cast<std::size_t>(token.end) + 1;
      std::optional<std::size_t> value_end;
      // Copies of the depths serve the search for THEN. The outer loop later walks the same tokens
      // again from the one after WHEN and must count them itself.
      int p = paren_depth;
      int b = block_depth;
      for (std::size_t k = i + 1; k < tokens.size(); ++k) {
        bool then = mysql::is_word(tokens[k], "THEN");
        MysqlParser::Depths next = MysqlParser::track_depths(tokens, k, p, b);
        k = next.i;
        p = next.paren_depth;
        b = next.block_depth;
        if (p == 0 && b == 1 && then) {
          value_end = static_cast<std::size_t>(tokens[k].start);
          break;
        }
      }
      // Without a matching THEN the value stays empty, and the WHEN still gets an empty record,
      // which keeps the later branch numbers in step.
      std::string value = value_end ? cut(sql, value_start, *value_end) : "";
      std::string condition;
      if (!value.empty() || (value_end && *value_end > value_start)) {
        // The parentheses keep the operand together: a OR b compared with 1 becomes "(a OR b) =
        // 1", where "a OR b = 1" would compare only b.
        condition = operand.empty() ? value : "(" + operand + ") = " + value;
      }
      records.push_back(parse_cond_vars_and_lits(condition));
      continue;
    }
    if (top && mysql::is_word(token, "ELSE")) {
      records.push_back(parse_cond_vars_and_lits(""));
    } else if (block_depth == 1 && mysql::is_word(token, "END")) {
      break;
    }
    MysqlParser::Depths next = MysqlParser::track_depths(tokens, i, paren_depth, block_depth);
    i = next.i;
    paren_depth = next.paren_depth;
    block_depth = next.block_depth;
  }
  return records;
}

}  // namespace ostrel::lineage::parser::styles
