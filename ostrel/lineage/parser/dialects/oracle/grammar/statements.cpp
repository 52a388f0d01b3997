// PL/SQL statement words: ALTER SESSION SET, CURSOR, FORALL, EXECUTE IMMEDIATE, IF / ELSIF /
// EXIT WHEN guards, and the block words that carry no lineage of their own.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"
#include "ostrel/util/text.hpp"
#include "sqlkit/tree/builders.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Token;
using TT = sqlkit::TokenType;

bool is_upper(const Token* token, std::string_view word) {
  return sqlkit::UpperKey(token->text).view() == word;
}

// Whether a statement can start with a word this dispatcher handles itself; everything else
// goes straight to sqlkit's dispatch.
bool may_be_plsql_word(TT type) {
  switch (type) {
    case TT::VAR:
    case TT::ALTER:
    case TT::EXECUTE:
    case TT::END:
    case TT::ELSE:
    case TT::WHEN:
    case TT::THEN:
      return true;
    default:
      return false;
  }
}

// A guard's text as written, token by token: string literals keep their quotes, so that
// status = 'A' does not read as a comparison with a column A.
std::string guard_part(const CustomOracleParser& parser, const Token& token) {
  if (token.token_type == TT::STRING || token.token_type == TT::NATIONAL_STRING) {
    return parser.find_sql(&token, &token);
  }
  return token.text;
}

}  // namespace

sqlkit::QueryModifier CustomOracleParser::parse_with_query_modifier() {
  // A WITH that starts no restriction ends the modifiers and stays for what follows.
  Expr* restriction = parse_query_restrictions();
  if (restriction == nullptr) return {key::options, sqlkit::Parsed()};
  return {key::options, sqlkit::Parsed(sqlkit::Exprs{restriction})};
}

Expr* CustomOracleParser::parse_statement() {
  if (!present(curr_token) || !may_be_plsql_word(curr_token->token_type)) {
    return OracleParser::parse_statement();
  }
  const TT tt = curr_token->token_type;
  const sqlkit::UpperKey word(curr_token->text);
  const std::string_view text = word.view();

  if (tt == TT::ALTER && present(next_token) && is_upper(next_token, "SESSION") &&
      token_index + 2 < tokens_size &&
      token_list[static_cast<size_t>(token_index + 2)].token_type == TT::SET) {
    advance_cursor(3);
    return parse_set();
  }
  if (tt == TT::VAR && text == "CURSOR") return parse_cursor();
  if (tt == TT::VAR && text == "FORALL") return parse_forall();
  if (tt == TT::EXECUTE) {
    // The tokenizer gives the rest of the statement as one string token.
    advance_cursor();
    if (present(curr_token)) advance_cursor();
    return nullptr;
  }

  std::vector<std::string> parts;
  auto guard = [&]() -> Expr* {
    if (parts.empty()) return nullptr;
    return build(procedural_nodes().Condition,
                 {{key::this_, sqlkit::Literal::string(arena(), text::join(parts, " "))}});
  };
  if (tt == TT::VAR && (text == "IF" || text == "ELSIF")) {
    advance_cursor();
    while (present(curr_token) && curr_token->token_type != TT::THEN) {
      if (curr_token->token_type != TT::SEMICOLON) parts.push_back(guard_part(*this, *curr_token));
      advance_cursor();
    }
    match_token(TT::THEN);
    return guard();
  }
  if (tt == TT::VAR && text == "EXIT") {
    advance_cursor();
    if (!present(curr_token) || !is_upper(curr_token, "WHEN")) return nullptr;
    advance_cursor();
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
      parts.push_back(guard_part(*this, *curr_token));
      advance_cursor();
    }
    if (present(curr_token)) advance_cursor();
    return guard();
  }
  if (text == "END" && (tt == TT::END || tt == TT::VAR)) {
    // END IF, END LOOP, END label: the word after END goes with it.
    advance_cursor();
    if (present(curr_token) && curr_token->token_type == TT::VAR) advance_cursor();
    return nullptr;
  }
  const bool branch_word =
      (text == "ELSE" && tt == TT::ELSE) || (text == "WHEN" && tt == TT::WHEN) ||
      (text == "THEN" && tt == TT::THEN) ||
      (tt == TT::VAR &&
       (text == "ELSE" || text == "EXCEPTION" || text == "WHEN" || text == "THEN"));
  if (branch_word) {
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) advance_cursor();
    if (present(curr_token)) advance_cursor();
    return nullptr;
  }
  if (is_procedure_call_statement()) return parse_procedure_call_statement();
  return OracleParser::parse_statement();
}

// sqlkit's statement loop stops the whole script at a statement that begins with ELSE; here
// such a statement is dispatched like any other (it yields nothing) and the script goes on.
// Nested blocks (WHILE bodies) keep sqlkit's loop, where ELSE does end the block.
std::vector<Expr*> CustomOracleParser::parse_batch_statements(StatementMethod parse_method,
                                                              bool sep_first_statement) {
  if (sep_first_statement) {
    return OracleParser::parse_batch_statements(parse_method, sep_first_statement);
  }
  std::vector<Expr*> expressions;
  ++batch_depth_;
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } depth_guard{batch_depth_};
  // A long text arrives a statement at a time: the loop reads on until the stream ends.
  while (chunk_index < token_chunks.size() || read_streamed_chunks()) {
    advance_chunk();
    if (batch_depth_ == 1 && !pieces_.empty()) free_parsed_pieces();
    if (!expressions.empty() && !present(next_token) && match_token(TT::END)) {
      expressions.push_back(make(exp::EndStatement));
      if (batch_depth_ == 1) statement_log_ends_.push_back(diagnostics_.size());
      continue;
    }
    expressions.push_back(parse_method(*this));
    if (token_index < tokens_size) raise_error("Invalid expression / Unexpected token");
    check_errors();
    if (batch_depth_ == 1) statement_log_ends_.push_back(diagnostics_.size());
  }
  return expressions;
}

}  // namespace ostrel::lineage::parser::dialects::oracle
