// SIGNAL and RESIGNAL SET clauses: one synthetic SET statement per diagnostic item, so that the
// assigned values reach a variable named after the item.
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_parser.hpp"
#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::styles {

namespace {

// Drops what follows an assignment in the same text: a later statement after ";", or a
// following SIGNAL / RESIGNAL written without its semicolon.
std::string strip_trailing(std::string_view s) {
  std::string out = text::strip(s);
  if (std::size_t semi = out.find(';'); semi != std::string::npos) {
    out = text::strip(std::string_view(out).substr(0, semi));
  }
  std::string upper = text::upper(out);
  if (std::size_t at = upper.find("SIGNAL "); at != std::string::npos) {
    if (at >= 2 && upper.compare(at - 2, 2, "RE") == 0) at -= 2;
    out = text::strip(std::string_view(out).substr(0, at));
  }
  return out;
}

// The clause cut at commas outside single or double quotes.
std::vector<std::string> split_assignments(std::string_view clause) {
  std::vector<std::string> pieces;
  std::string current;
  char quote = 0;
  for (char c : clause) {
    if (quote == 0 && (c == '\'' || c == '"')) {
      quote = c;
    } else if (quote != 0 && c == quote) {
      quote = 0;
    } else if (quote == 0 && c == ',') {
      pieces.push_back(strip_trailing(current));
      current.clear();
      continue;
    }
    current.push_back(c);
  }
  if (!text::strip(current).empty()) pieces.push_back(strip_trailing(current));
  return pieces;
}

}  // namespace

std::vector<PartStatement> MysqlParser::extract_signal_set_clauses(std::string_view part) {
  std::vector<sqlkit::Token> tokens = mysql::tokenize(part);
  const sqlkit::Token* set = nullptr;
  for (const sqlkit::Token& token : tokens) {
    if (token.token_type != sqlkit::TokenType::STRING && text::upper(token.text) == "SET") {
      set = &token;
      break;
    }
  }
  if (set == nullptr) return {};
  std::string rest = mysql::strip_statement(part.substr(static_cast<std::size_t>(set->start)));
  std::string clause = rest.size() > 4 ? text::strip(std::string_view(rest).substr(4)) : "";
  std::vector<PartStatement> statements;
  for (const std::string& assignment : split_assignments(clause)) {
    if (assignment.find('=') == std::string::npos) continue;
    try {
      std::vector<std::string> unreported;
      sqlkit::ParseResult parsed =
          sqlkit::parse("SET " + assignment, "mysql", sqlkit::ErrorLevel::WARN, &unreported);
      if (parsed.statements.size() != 1 || parsed.statements[0] == nullptr) continue;
      statements.push_back(PartStatement{parsed.statements[0], parsed.arena});
    } catch (const std::exception&) {
      continue;
    }
  }
  return statements;
}

}  // namespace ostrel::lineage::parser::styles
