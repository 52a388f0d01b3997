// Cursor FOR loops: FOR r IN cursor[(args)] | (query) | EXECUTE sql [USING binds] LOOP body
// END LOOP, and numeric loops (FOR i IN [REVERSE] lo..hi LOOP). The body is not parsed: it is
// kept as its statements' source texts, up to the END LOOP that matches the loop's own LOOP.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Value;
using TT = sqlkit::TokenType;
namespace blocks = gaussdb_blocks;

namespace {

// Whether the tokens from `from` up to the LOOP at parenthesis depth 0 hold a range's "..",
// which a number may have taken half of ("1." followed by one dot).
bool is_numeric_range(std::span<const sqlkit::Token> tokens, size_t from) {
  int depth = 0;
  for (size_t i = from; i < tokens.size(); ++i) {
    const sqlkit::Token& token = tokens[i];
    if (token.token_type == TT::L_PAREN) ++depth;
    if (token.token_type == TT::R_PAREN) --depth;
    if (depth == 0 && blocks::is_word(token, "LOOP")) return false;
    bool next_is_dot = i + 1 < tokens.size() && tokens[i + 1].token_type == TT::DOT;
    if (depth == 0 && next_is_dot &&
        (token.token_type == TT::DOT ||
         (token.token_type == TT::NUMBER && !token.text.empty() && token.text.back() == '.'))) {
      return true;
    }
  }
  return false;
}

std::string_view trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\r\n\f\v");
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(" \t\r\n\f\v");
  return text.substr(begin, end - begin + 1);
}

}  // namespace

std::vector<std::string> GaussDBParser::_scan_loop_body() {
  int64_t body_start = present(_curr) ? _curr->start : 0;
  int64_t body_end = -1;
  int64_t last_end = body_start;
  int64_t end_pos = 0;
  blocks::LoopScanner scanner(1);
  while (present(_curr)) {
    if (blocks::is_word(*_curr, "END")) end_pos = _curr->start;
    last_end = _curr->end + 1;
    bool closed = scanner.feed(_tokens, static_cast<size_t>(_index));
    _advance();
    if (closed) {
      body_end = end_pos;
      break;
    }
  }
  // A loop left open is an error, and its body is what the statement holds.
  if (body_end < 0) {
    raise_error("Expecting END LOOP");
    body_end = last_end;
  }
  return split_body_statements(_source_range(body_start, body_end));
}

sqlkit::Expr* GaussDBParser::_parse_for_loop() {
  _advance();
  Expr* loop_var = _parse_id_var();
  if (loop_var == nullptr || !_curr_is("IN")) return nullptr;
  _advance();
  if (_curr_is("EXECUTE")) return _parse_for_loop_execute_body(loop_var);

  Expr* cursor = nullptr;
  std::string_view call_args;
  if (_match(TT::L_PAREN)) {
    cursor = _parse_statement();
    _match(TT::R_PAREN);
  } else if (is_numeric_range(_tokens, static_cast<size_t>(_index))) {
    // The range stays as written (REVERSE included); its bounds carry no lineage.
    const Token* first = _curr;
    const Token* last = _curr;
    while (present(_curr) && !_curr_is("LOOP")) {
      last = _curr;
      _advance();
    }
    cursor = var(_source(*first, *last));
  } else if (Expr* name = _parse_id_var()) {
    cursor = build(exp::Table, {{key::this_, name}});
    if (_curr->token_type == TT::L_PAREN) {
      int64_t args_start = _curr->start + 1;
      _advance();
      int depth = 1;
      while (present(_curr) && depth > 0) {
        if (_curr->token_type == TT::L_PAREN) ++depth;
        if (_curr->token_type == TT::R_PAREN) --depth;
        if (depth > 0) _advance();
      }
      if (present(_curr)) {
        call_args = trim(_source_range(args_start, _curr->start));
        _advance();
      }
    }
  }
  if (cursor == nullptr || !_curr_is("LOOP")) return nullptr;
  _advance();
  std::vector<std::string> body = _scan_loop_body();
  std::vector<std::string_view> body_views(body.begin(), body.end());
  return build(
      procedural_nodes().ForLoop,
      {{key::this_, loop_var},
       {key::expression, cursor},
       {key::body, sqlkit::ValueRef::texts(body_views)},
       {procedural_keys::kCallArgs, call_args.empty() ? Value() : sqlkit::ValueRef(call_args)}});
}

sqlkit::Expr* GaussDBParser::_parse_for_loop_execute_body(Expr* loop_var) {
  _advance();
  Expr* sql = _parse_primary();
  if (sql == nullptr) return nullptr;
  Exprs binds;
  if (_curr_is("USING")) {
    _advance();
    while (present(_curr) && _curr->token_type != TT::SEMICOLON && !_curr_is("LOOP")) {
      _skip_parameter_modes();
      if (Expr* variable = _parse_id_var()) {
        binds.push_back(build(exp::Column, {{key::this_, variable}}));
      }
      if (!_match(TT::COMMA)) break;
    }
  }
  if (!_curr_is("LOOP")) return nullptr;
  _advance();
  std::vector<std::string> body = _scan_loop_body();
  std::vector<std::string_view> body_views(body.begin(), body.end());
  return build(procedural_nodes().ForLoop,
               {{key::this_, loop_var},
                {key::expression, sql},
                {key::body, sqlkit::ValueRef::texts(body_views)},
                {procedural_keys::kDynamicSql, true},
                {procedural_keys::kUsingVars, binds.empty() ? Value() : sqlkit::ValueRef(binds)}});
}

}  // namespace ostrel::lineage::parser::dialects
