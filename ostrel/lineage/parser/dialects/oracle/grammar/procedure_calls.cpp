// A PL/SQL statement that is a call and nothing else: a procedure named with its package
// (pkg.p(x), DBMS_OUTPUT.PUT_LINE(v)), one without arguments (p;), or a collection method
// (v.EXTEND, v.DELETE(i)), which changes no column.
#include <cctype>
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Token;
using TT = sqlkit::TokenType;

bool is_name_part(const Token& token) {
  if (token.text.empty()) return false;
  for (char c : token.text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) == 0 && c != '_' && c != '$' && c != '#' && byte < 0x80) return false;
  }
  return std::isdigit(static_cast<unsigned char>(token.text.front())) == 0;
}

// Words that open or close a block; alone they call nothing.
bool is_block_word(std::string_view upper) {
  return upper == "DECLARE" || upper == "BEGIN" || upper == "LOOP" || upper == "EXCEPTION" ||
         upper == "ELSE" || upper == "THEN" || upper == "END";
}

bool is_collection_method(std::string_view upper) {
  return upper == "EXTEND" || upper == "DELETE" || upper == "TRIM";
}

// The parts of the dotted name that starts at `at`, and the index past it.
struct NameSpan {
  std::size_t parts = 0;
  std::size_t end = 0;
};

NameSpan read_name(std::span<const Token> tokens, std::size_t at) {
  NameSpan name{.parts = 1, .end = at + 1};
  while (name.end + 1 < tokens.size() && tokens[name.end].token_type == TT::DOT &&
         is_name_part(tokens[name.end + 1])) {
    name.end += 2;
    ++name.parts;
  }
  return name;
}

// The index of the ")" closing the "(" at `open`, or the end of the tokens.
std::size_t closing_paren(std::span<const Token> tokens, std::size_t open) {
  int depth = 0;
  for (std::size_t k = open; k < tokens.size(); ++k) {
    if (tokens[k].token_type == TT::L_PAREN) ++depth;
    if (tokens[k].token_type == TT::R_PAREN && --depth == 0) return k;
  }
  return tokens.size();
}

bool ends_statement(std::span<const Token> tokens, std::size_t at) {
  return at >= tokens.size() || tokens[at].token_type == TT::SEMICOLON;
}

}  // namespace

bool CustomOracleParser::is_procedure_call_statement() const {
  const std::span<const Token> tokens = token_list;
  const auto at = static_cast<std::size_t>(token_index);
  if (at >= tokens.size() || tokens[at].token_type != TT::VAR) return false;
  const NameSpan name = read_name(tokens, at);
  if (name.parts == 1 && is_block_word(sqlkit::UpperKey(tokens[at].text).view())) return false;
  if (ends_statement(tokens, name.end)) return true;
  // A call of one word with arguments is sqlkit's own reading.
  if (name.parts < 2 || tokens[name.end].token_type != TT::L_PAREN) return false;
  return ends_statement(tokens, closing_paren(tokens, name.end) + 1);
}

Expr* CustomOracleParser::parse_procedure_call_statement() {
  const std::span<const Token> tokens = token_list;
  const auto at = static_cast<std::size_t>(token_index);
  const NameSpan name = read_name(tokens, at);
  std::string written;
  for (std::size_t k = at; k < name.end; ++k) written += tokens[k].text;
  const bool method =
      name.parts > 1 && is_collection_method(sqlkit::UpperKey(tokens[name.end - 1].text).view());
  advance_cursor(static_cast<int64_t>(name.end - at));
  sqlkit::Exprs args;
  if (present(curr_token) && curr_token->token_type == TT::L_PAREN) {
    advance_cursor();
    args = parse_function_args(false);
    match_token(TT::R_PAREN);
  }
  match_token(TT::SEMICOLON);
  if (method) return nullptr;
  return build(exp::Anonymous, {{key::this_, std::string_view(written)}, {key::expressions, args}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
