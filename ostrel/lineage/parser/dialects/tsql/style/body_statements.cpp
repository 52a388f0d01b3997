// The data-changing statements of a routine body, block keywords and IF / WHILE conditions
// taken off the front of each piece, so that statements inside blocks are found too.
#include <string>
#include <vector>

#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/dialects/tsql/style/tsql_parser.hpp"
#include "ostrel/util/regex.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/tree/node_class.hpp"

namespace ostrel::lineage::parser::styles {

using TT = sqlkit::TokenType;
namespace exp = sqlkit::exp;

namespace {

// BEGIN, END, ELSE and the TRY / CATCH block words in front of a statement. BEGIN TRAN and its
// kin are statements of their own and stay.
const Regex& block_prefix() {
  static const Regex pattern(
      R"(^\s*(?:BEGIN\s+(?:TRY|CATCH)\b|END\s+(?:TRY|CATCH)\b|)"
      R"(BEGIN\b(?!\s+(?:TRAN|TRANSACTION|DISTRIBUTED|DIALOG|CONVERSATION)\b)|END\b|ELSE\b))",
      RE_IGNORECASE);
  return pattern;
}

const Regex& condition_keyword() {
  static const Regex pattern(R"(^\s*(?:IF|WHILE)\b)", RE_IGNORECASE);
  return pattern;
}

bool starts_statement(const sqlkit::Token& token) {
  switch (token.token_type) {
    case TT::BEGIN:
    case TT::SELECT:
    case TT::INSERT:
    case TT::UPDATE:
    case TT::DELETE:
    case TT::MERGE:
    case TT::WITH:
    case TT::CREATE:
    case TT::SET:
    case TT::EXECUTE:
    case TT::DECLARE:
      return true;
    default:
      break;
  }
  std::string upper = text::upper(token.text);
  return upper == "RETURN" || upper == "PRINT" || upper == "BREAK" || upper == "CONTINUE" ||
         upper == "RAISERROR" || upper == "THROW";
}

// Byte offset in `text` where the IF / WHILE condition ends: the first statement word or BEGIN
// outside parentheses; npos when the piece is all condition.
std::size_t condition_end(std::string_view text) {
  std::vector<sqlkit::Token> tokens;
  try {
    tokens = sqlkit::tokenize(text, "tsql");
  } catch (const std::exception&) {
    return std::string_view::npos;
  }
  int depth = 0;
  for (const sqlkit::Token& token : tokens) {
    if (token.token_type == TT::L_PAREN) ++depth;
    if (token.token_type == TT::R_PAREN) --depth;
    if (depth == 0 && starts_statement(token)) return static_cast<std::size_t>(token.start);
  }
  return std::string_view::npos;
}

// Where a top-level ELSE splits "stmt ELSE stmt"; npos when there is none.
std::size_t else_split(std::string_view text) {
  std::vector<sqlkit::Token> tokens;
  try {
    tokens = sqlkit::tokenize(text, "tsql");
  } catch (const std::exception&) {
    return std::string_view::npos;
  }
  int depth = 0;
  int cases = 0;
  for (const sqlkit::Token& token : tokens) {
    if (token.token_type == TT::L_PAREN) ++depth;
    if (token.token_type == TT::R_PAREN) --depth;
    if (token.token_type == TT::CASE) ++cases;
    if (token.token_type == TT::END && cases > 0) --cases;
    if (depth == 0 && cases == 0 && text::upper(token.text) == "ELSE") {
      return static_cast<std::size_t>(token.start);
    }
  }
  return std::string_view::npos;
}

bool is_kept_statement(const std::string& statement) {
  try {
    sqlkit::ParseResult parsed = sqlkit::parse_one(statement, "tsql", sqlkit::ErrorLevel::IGNORE);
    for (const sqlkit::Expr* node : parsed.statements) {
      if (node != nullptr &&
          node->is({exp::Select, exp::Insert, exp::Update, exp::Delete, exp::Merge, exp::Create})) {
        return true;
      }
    }
  } catch (const std::exception&) {
  }
  return false;
}

void collect_statements(std::string piece, std::vector<std::string>& out, int depth = 0) {
  // Each round takes one block word or condition off the front.
  for (int round = 0; round < 64; ++round) {
    if (std::optional<Match> prefix = block_prefix().match(piece)) {
      piece = piece.substr(static_cast<std::size_t>(prefix->end()));
      continue;
    }
    if (std::optional<Match> keyword = condition_keyword().match(piece)) {
      std::string rest = piece.substr(static_cast<std::size_t>(keyword->end()));
      std::size_t end = condition_end(rest);
      if (end == std::string_view::npos) return;
      piece = rest.substr(end);
      continue;
    }
    break;
  }
  std::string statement = text::strip(piece);
  while (statement.ends_with(";"))
    statement = text::strip(statement.substr(0, statement.size() - 1));
  if (statement.empty()) return;
  if (std::size_t split = else_split(statement); split != std::string_view::npos && depth < 16) {
    collect_statements(statement.substr(0, split), out, depth + 1);
    collect_statements(statement.substr(split), out, depth + 1);
    return;
  }
  if (is_kept_statement(statement)) out.push_back(statement + ";");
}

}  // namespace

std::vector<std::string> TsqlParser::extract_body_dml(std::string_view body_sql) {
  std::string body = text::strip(body_sql);
  if (body.empty()) return {};
  try {
    sqlkit::tokenize(body, "tsql");
  } catch (const std::exception&) {
    return {};
  }
  std::vector<std::string> statements;
  for (const cutting::Piece& piece : cutting::cut_at_semicolons(body, cutting::kTsqlStyleBody)) {
    collect_statements(std::string(piece.text), statements);
  }
  return statements;
}

}  // namespace ostrel::lineage::parser::styles
