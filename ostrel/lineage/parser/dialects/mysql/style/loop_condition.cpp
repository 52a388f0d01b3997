// Conditions of WHILE ... DO and REPEAT ... UNTIL loops, and the token reading of a condition
// text into its variables and literals.
#include <set>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::lineage::parser::styles {

using TT = sqlkit::TokenType;

namespace {

// Compared in upper case, so callers must raise a word before looking it up. The set is built
// once, on the first call.
const std::set<std::string, std::less<>>& sql_keywords() {
  static const std::set<std::string, std::less<>> words{
      "AND",     "AS",      "BEGIN", "BETWEEN", "BY",     "CALL",   "CASE",   "CONTINUE",
      "DECLARE", "DELETE",  "DO",    "ELSE",    "ELSEIF", "END",    "EXISTS", "EXIT",
      "FALSE",   "FOR",     "FROM",  "GROUP",   "HAVING", "IF",     "IN",     "INSERT",
      "IS",      "ITERATE", "JOIN",  "LEAVE",   "LIKE",   "LIMIT",  "LOOP",   "NOT",
      "NULL",    "OFFSET",  "ON",    "OR",      "ORDER",  "REPEAT", "RETURN", "SELECT",
      "SET",     "THEN",    "TRUE",  "UNTIL",   "UPDATE", "WHEN",   "WHERE",  "WHILE"};
  return words;
}

// The condition with its string literals blanked out, so that quoted words are not read as
// names. A condition cut inside a literal (WHILE note <> 'to do' DO) is read as written.
std::string without_literals(const std::string& condition) {
  // Literals are overwritten with blanks, not removed, so the token positions, which refer to the
  // original text, stay valid for the literals after them.
  std::string out = condition;
  try {
    for (const sqlkit::Token& token : mysql::tokenize(condition)) {
      // Quoted identifiers are kept, since they are names and not values.
      if (!mysql::is_quoted(token) || token.token_type == TT::IDENTIFIER) continue;
      for (int k = token.start; k <= token.end && k < static_cast<int>(out.size()); ++k) {
        out[static_cast<std::size_t>(k)] = ' ';
      }
    }
  } catch (const std::exception&) {
    return condition;
  }
  return out;
}

// The set catches duplicates while the list keeps the order of first appearance.
void add_once(std::vector<std::string>& list, std::set<std::string>& seen,
              const std::string& value) {
  if (seen.insert(value).second) list.push_back(value);
}

}  // namespace

// Reads the condition by pattern, then its names and numbers. WHILE i < 10 AND i <> n DO gives the
// condition i < 10 AND i <> n, the variables i and n, and the literal 10. A part that is neither
// loop, or has no condition, gives an empty result.
std::optional<protocol::ControlCondition> MysqlParser::extract_loop_condition(
    std::string_view part) {
  // The shortest match ends the condition at the first DO that stands as a word; a label before
  // WHILE is allowed.
  static const Regex while_loop(R"(^(?:[A-Za-z_]\w*\s*:\s*)?WHILE\s+(.+?)\s+DO\b)",
                                RE_IGNORECASE | RE_DOTALL);
  static const Regex repeat_loop(R"(^(?:[A-Za-z_]\w*\s*:\s*)?REPEAT\b)", RE_IGNORECASE);
  // The condition may not contain another UNTIL and the match must reach the end of the part. With
  // nested loops, UNTIL a END REPEAT; UNTIL b END REPEAT therefore gives b, the outer loop's
  // condition.
  static const Regex until_clause(
      R"(\bUNTIL\s+((?:(?!\bUNTIL\b).)+?)\s+END\s+REPEAT\b(?:\s+\w+)?\s*;?\s*$)",
      RE_IGNORECASE | RE_DOTALL);
  static const Regex names(R"(\b([a-zA-Z_]\w*)\b)");
  // The word boundary keeps digits inside a name out, so v1 adds no literal, while 2.5 is taken as
  // one number.
  static const Regex numbers(R"(\b(\d+(?:\.\d+)?)\b)");

  std::string_view trimmed = text::strip_view(part);
  std::string condition;
  if (auto match = while_loop.match(trimmed)) {
    condition = text::strip(match->group(1));
  } else if (repeat_loop.match(trimmed)) {
    if (auto until = until_clause.search(trimmed)) {
      condition = mysql::strip_statement(until->group(1));
    }
  } else {
    return std::nullopt;
  }
  if (condition.empty()) return std::nullopt;

  std::string readable = without_literals(condition);
  std::vector<std::string> variables;
  std::vector<std::string> literals;
  std::set<std::string> seen_names;
  std::set<std::string> seen_numbers;
  for (const std::string& name : names.findall(readable)) {
    // Only keywords are left out; a function name in the condition is listed among the variables.
    if (sql_keywords().contains(text::upper(name))) continue;
    add_once(variables, seen_names, name);
  }
  for (const std::string& number : numbers.findall(readable)) {
    add_once(literals, seen_numbers, number);
  }
  return protocol::ControlCondition{
      .condition = condition, .variables = std::move(variables), .literals = std::move(literals)};
}

// Works on tokens instead of patterns and, unlike extract_loop_condition, also keeps string
// literals. A tokenizer error is not caught here and reaches the caller.
protocol::ControlCondition parse_cond_vars_and_lits(std::string_view cond_text) {
  std::vector<std::string> variables;
  std::vector<std::string> numbers;
  std::vector<std::string> strings;
  std::set<std::string> seen_vars;
  std::set<std::string> seen_numbers;
  std::set<std::string> seen_strings;
  for (const sqlkit::Token& token : mysql::tokenize(cond_text)) {
    if (token.token_type == TT::VAR) add_once(variables, seen_vars, token.text);
    if (token.token_type == TT::STRING) add_once(strings, seen_strings, token.text);
    if (token.token_type == TT::NUMBER) add_once(numbers, seen_numbers, token.text);
  }
  // Strings follow all numbers, whatever their order in the text: a = 'x' AND b = 2 lists the 2
  // first.
  for (std::string& literal : strings) numbers.push_back(std::move(literal));
  return protocol::ControlCondition{.condition = std::string(cond_text),
                                    .variables = std::move(variables),
                                    .literals = std::move(numbers)};
}

}  // namespace ostrel::lineage::parser::styles
