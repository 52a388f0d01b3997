// Cursor FOR loops: FOR r IN cursor[(args)] | (query) | EXECUTE sql [USING binds] LOOP body
// END LOOP, and numeric loops (FOR i IN [REVERSE] lo..hi LOOP). The body is not parsed: it is
// kept as its statements' source texts, up to the END LOOP that matches the loop's own LOOP.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/cutting/readings.hpp"
#include "ostrel/lineage/parser/cutting/semicolons.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"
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

std::vector<std::string> GaussDBParser::scan_loop_body() {
  int64_t body_start = present(curr_token) ? curr_token->start : 0;
  int64_t body_end = -1;
  int64_t last_end = body_start;
  int64_t end_pos = 0;
  blocks::LoopScanner scanner(1);
  while (present(curr_token)) {
    if (blocks::is_word(*curr_token, "END")) end_pos = curr_token->start;
    last_end = curr_token->end + 1;
    bool closed = scanner.feed(token_list, static_cast<size_t>(token_index));
    advance_cursor();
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
  return cutting::statement_texts(source_range(body_start, body_end), cutting::kGaussdbLoopBody);
}

sqlkit::Expr* GaussDBParser::parse_for_loop() {
  advance_cursor();
  Expr* loop_var = parse_id_var();
  if (loop_var == nullptr || !curr_is("IN")) return nullptr;
  advance_cursor();
  if (curr_is("EXECUTE")) return parse_for_loop_execute_body(loop_var);

  Expr* cursor = nullptr;
  std::string_view call_args;
  if (match_token(TT::L_PAREN)) {
    cursor = parse_statement();
    match_token(TT::R_PAREN);
  } else if (is_numeric_range(token_list, static_cast<size_t>(token_index))) {
    // The range stays as written (REVERSE included); its bounds carry no lineage.
    const Token* first = curr_token;
    const Token* last = curr_token;
    while (present(curr_token) && !curr_is("LOOP")) {
      last = curr_token;
      advance_cursor();
    }
    cursor = var(source(*first, *last));
  } else if (Expr* name = parse_id_var()) {
    cursor = build(exp::Table, {{key::this_, name}});
    if (curr_token->token_type == TT::L_PAREN) {
      int64_t args_start = curr_token->start + 1;
      advance_cursor();
      int depth = 1;
      while (present(curr_token) && depth > 0) {
        if (curr_token->token_type == TT::L_PAREN) ++depth;
        if (curr_token->token_type == TT::R_PAREN) --depth;
        if (depth > 0) advance_cursor();
      }
      if (present(curr_token)) {
        call_args = trim(source_range(args_start, curr_token->start));
        advance_cursor();
      }
    }
  }
  if (cursor == nullptr || !curr_is("LOOP")) return nullptr;
  advance_cursor();
  std::vector<std::string> body = scan_loop_body();
  std::vector<std::string_view> body_views(body.begin(), body.end());
  return build(
      procedural_nodes().ForLoop,
      {{key::this_, loop_var},
       {key::expression, cursor},
       {key::body, sqlkit::ValueRef::texts(body_views)},
       {procedural_keys::kCallArgs, call_args.empty() ? Value() : sqlkit::ValueRef(call_args)}});
}

sqlkit::Expr* GaussDBParser::parse_for_loop_execute_body(Expr* loop_var) {
  advance_cursor();
  Expr* sql = parse_primary();
  if (sql == nullptr) return nullptr;
  Exprs binds;
  if (curr_is("USING")) {
    advance_cursor();
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON && !curr_is("LOOP")) {
      skip_parameter_modes();
      if (Expr* variable = parse_id_var()) {
        binds.push_back(build(exp::Column, {{key::this_, variable}}));
      }
      if (!match_token(TT::COMMA)) break;
    }
  }
  if (!curr_is("LOOP")) return nullptr;
  advance_cursor();
  std::vector<std::string> body = scan_loop_body();
  std::vector<std::string_view> body_views(body.begin(), body.end());
  return build(procedural_nodes().ForLoop,
               {{key::this_, loop_var},
                {key::expression, sql},
                {key::body, sqlkit::ValueRef::texts(body_views)},
                {procedural_keys::kDynamicSql, true},
                {procedural_keys::kUsingVars, binds.empty() ? Value() : sqlkit::ValueRef(binds)}});
}

}  // namespace ostrel::lineage::parser::dialects
