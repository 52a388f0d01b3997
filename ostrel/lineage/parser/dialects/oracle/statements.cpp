// PL/SQL statement words: ALTER SESSION SET, CURSOR, FORALL, EXECUTE IMMEDIATE, IF / ELSIF /
// EXIT WHEN guards, and the block words that carry no lineage of their own.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/parser.hpp"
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
    return parser._find_sql(&token, &token);
  }
  return token.text;
}

}  // namespace

sqlkit::QueryModifier CustomOracleParser::_parse_with_query_modifier() {
  // A WITH that starts no restriction ends the modifiers and stays for what follows.
  Expr* restriction = _parse_query_restrictions();
  if (restriction == nullptr) return {key::options, sqlkit::Parsed()};
  return {key::options, sqlkit::Parsed(sqlkit::Exprs{restriction})};
}

Expr* CustomOracleParser::_parse_statement() {
  if (!present(_curr) || !may_be_plsql_word(_curr->token_type)) {
    return OracleParser::_parse_statement();
  }
  const TT tt = _curr->token_type;
  const sqlkit::UpperKey word(_curr->text);
  const std::string_view text = word.view();

  if (tt == TT::ALTER && present(_next) && is_upper(_next, "SESSION") &&
      _index + 2 < _tokens_size && _tokens[static_cast<size_t>(_index + 2)].token_type == TT::SET) {
    _advance(3);
    return _parse_set();
  }
  if (tt == TT::VAR && text == "CURSOR") return _parse_cursor();
  if (tt == TT::VAR && text == "FORALL") return _parse_forall();
  if (tt == TT::EXECUTE) {
    // The tokenizer gives the rest of the statement as one string token.
    _advance();
    if (present(_curr)) _advance();
    return nullptr;
  }

  std::vector<std::string> parts;
  auto guard = [&]() -> Expr* {
    if (parts.empty()) return nullptr;
    return build(procedural_nodes().Condition,
                 {{key::this_, sqlkit::Literal::string(arena(), text::join(parts, " "))}});
  };
  if (tt == TT::VAR && (text == "IF" || text == "ELSIF")) {
    _advance();
    while (present(_curr) && _curr->token_type != TT::THEN) {
      if (_curr->token_type != TT::SEMICOLON) parts.push_back(guard_part(*this, *_curr));
      _advance();
    }
    _match(TT::THEN);
    return guard();
  }
  if (tt == TT::VAR && text == "EXIT") {
    _advance();
    if (!present(_curr) || !is_upper(_curr, "WHEN")) return nullptr;
    _advance();
    while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
      parts.push_back(guard_part(*this, *_curr));
      _advance();
    }
    if (present(_curr)) _advance();
    return guard();
  }
  if (text == "END" && (tt == TT::END || tt == TT::VAR)) {
    // END IF, END LOOP, END label: the word after END goes with it.
    _advance();
    if (present(_curr) && _curr->token_type == TT::VAR) _advance();
    return nullptr;
  }
  const bool branch_word =
      (text == "ELSE" && tt == TT::ELSE) || (text == "WHEN" && tt == TT::WHEN) ||
      (text == "THEN" && tt == TT::THEN) ||
      (tt == TT::VAR &&
       (text == "ELSE" || text == "EXCEPTION" || text == "WHEN" || text == "THEN"));
  if (branch_word) {
    while (present(_curr) && _curr->token_type != TT::SEMICOLON) _advance();
    if (present(_curr)) _advance();
    return nullptr;
  }
  return OracleParser::_parse_statement();
}

// sqlkit's statement loop stops the whole script at a statement that begins with ELSE; here
// such a statement is dispatched like any other (it yields nothing) and the script goes on.
// Nested blocks (WHILE bodies) keep sqlkit's loop, where ELSE does end the block.
std::vector<Expr*> CustomOracleParser::_parse_batch_statements(StatementMethod parse_method,
                                                               bool sep_first_statement) {
  if (sep_first_statement) {
    return OracleParser::_parse_batch_statements(parse_method, sep_first_statement);
  }
  std::vector<Expr*> expressions;
  ++batch_depth_;
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } depth_guard{batch_depth_};
  // A long text arrives a statement at a time: the loop reads on until the stream ends.
  while (_chunk_index < _chunks.size() || _read_streamed_chunks()) {
    _advance_chunk();
    if (batch_depth_ == 1 && !pieces_.empty()) _free_parsed_pieces();
    if (!expressions.empty() && !present(_next) && _match(TT::END)) {
      expressions.push_back(make(exp::EndStatement));
      if (batch_depth_ == 1) statement_log_ends_.push_back(diagnostics_.size());
      continue;
    }
    expressions.push_back(parse_method(*this));
    if (_index < _tokens_size) raise_error("Invalid expression / Unexpected token");
    check_errors();
    if (batch_depth_ == 1) statement_log_ends_.push_back(diagnostics_.size());
  }
  return expressions;
}

}  // namespace ostrel::lineage::parser::dialects::oracle
