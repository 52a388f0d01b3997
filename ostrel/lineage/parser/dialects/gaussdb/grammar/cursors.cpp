// Cursor declarations (DECLARE name ... CURSOR ... FOR | IS query; CURSOR name [(params)] ...
// FOR | IS query), FETCH into variables, OPEN and CLOSE, and OPEN name FOR query | dynamic SQL
// [USING binds].
#include <string>
#include <string_view>
#include <vector>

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

namespace {

bool is_integer(std::string_view text) {
  // Without this check an empty text would pass, since the loop finds no offending character.
  // Signs are refused too, which is why parse_fetch_cursor steps over them first.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

// Reads the form with the name before CURSOR. Whatever does not fit, up to a query that yields no
// node, is handed to parse_as_command together with the DECLARE token, so `start` has to be taken
// before the first advance.
sqlkit::Expr* GaussDBParser::parse_declare() {
  const Token* start = curr_token;
  advance_cursor();
  if (!present(curr_token)) return parse_as_command(start);
  Expr* name = parse_id_var();
  if (name == nullptr) return parse_as_command(start);

  while (curr_in({"BINARY", "NO", "SCROLL", "INSENSITIVE", "ASENSITIVE"})) {
    bool no = curr_is("NO");
    advance_cursor();
    if (no && curr_is("SCROLL")) advance_cursor();
  }
  if (!curr_is("CURSOR")) return parse_as_command(start);
  advance_cursor();
  while (curr_in({"WITH", "WITHOUT"})) {
    advance_cursor();
    if (curr_is("HOLD")) advance_cursor();
  }
  if (!curr_in({"FOR", "IS"})) return parse_as_command(start);
  advance_cursor();
  // The query goes back through the statement dispatch, so it may be any statement the grammar
  // knows, not just a SELECT.
  Expr* query = parse_statement();
  if (query == nullptr) return parse_as_command(start);
  return build(procedural_nodes().CursorDef, {{key::this_, name}, {key::expression, query}});
}

// Differs from parse_declare in that the name follows CURSOR directly and a parameter list may
// come before the options. The fallback to a command from `start` is the same.
sqlkit::Expr* GaussDBParser::parse_cursor_def() {
  const Token* start = curr_token;
  advance_cursor();
  if (!present(curr_token)) return parse_as_command(start);
  Expr* name = parse_id_var();
  if (name == nullptr) return parse_as_command(start);

  // Only each parameter's name is kept: the first VAR after "(" or a top-level comma.
  std::vector<std::string_view> params;
  if (match_token(TT::L_PAREN)) {
    // The opening parenthesis is already consumed, hence 1. For (a NUMBER(10,2), b DATE) the scan
    // keeps a, ignores the comma inside NUMBER(10,2) because depth is 2 there, and expects a name
    // again only after the comma at depth 1, which gives a and b.
    int depth = 1;
    bool expect_name = true;
    while (present(curr_token) && depth > 0) {
      TT type = curr_token->token_type;
      if (type == TT::L_PAREN) {
        ++depth;
      } else if (type == TT::R_PAREN) {
        --depth;
      } else if (depth == 1 && expect_name && type == TT::VAR) {
        params.push_back(store(curr_token->text));
        expect_name = false;
      } else if (depth == 1 && type == TT::COMMA) {
        expect_name = true;
      }
      // The loop stops on the closing parenthesis without passing it; the advance after the loop
      // does that, unless the tokens ran out first.
      if (depth > 0) advance_cursor();
    }
    if (present(curr_token)) advance_cursor();
  }

  while (curr_in({"BINARY", "NO", "SCROLL", "WITH", "WITHOUT", "HOLD"})) {
    bool with = curr_in({"WITH", "WITHOUT"});
    bool no = curr_is("NO");
    advance_cursor();
    if (with && curr_is("HOLD")) advance_cursor();
    if (no && curr_is("SCROLL")) advance_cursor();
  }
  if (!curr_in({"FOR", "IS"})) return parse_as_command(start);
  advance_cursor();
  Expr* query = parse_statement();
  if (query == nullptr) return parse_as_command(start);
  return build(procedural_nodes().CursorDef,
               {{key::this_, name},
                {key::expression, query},
                {"params", params.empty() ? Value() : sqlkit::ValueRef::texts(params)}});
}

// Reads FETCH [direction [count]] [FROM | IN] cursor, then the targets. The direction and count
// are consumed but not stored in the node. Without targets the result is null rather than a
// command.
sqlkit::Expr* GaussDBParser::parse_fetch_cursor() {
  const Token* start = curr_token;
  advance_cursor();
  if (!present(curr_token)) return parse_as_command(start);

  // A direction word directly before INTO is the cursor's name.
  auto names_target = [&] {
    // BULK COLLECT INTO arrives as a single token, so it is tested by type, while a plain INTO is
    // tested by text. In FETCH next INTO x the word next is therefore left for parse_id_var to
    // read as the cursor.
    return next_token->token_type == TT::BULK_COLLECT_INTO ||
           (present(next_token) && gaussdb_blocks::is_word(*next_token, "INTO"));
  };
  // Looping lets direction words follow each other, as in FORWARD ALL.
  while (curr_in({"NEXT", "PRIOR", "FORWARD", "BACKWARD", "ABSOLUTE", "RELATIVE", "FIRST", "LAST",
                  "ALL"}) &&
         !names_target()) {
    advance_cursor();
    // The count, signed for ABSOLUTE and RELATIVE (RELATIVE -1).
    int64_t before_sign = token_index;
    bool signed_count = curr_token->token_type == TT::DASH || curr_token->token_type == TT::PLUS;
    if (signed_count) advance_cursor();
    bool counted = (curr_token->token_type == TT::NUMBER || curr_token->token_type == TT::VAR) &&
                   is_integer(curr_token->text);
    if (counted) {
      advance_cursor();
    } else if (signed_count) {
      retreat_to(before_sign);
    }
  }
  if (curr_is("FROM") || curr_is("IN")) advance_cursor();
  if (!present(curr_token)) return parse_as_command(start);
  Expr* cursor = parse_id_var();
  if (cursor == nullptr) return parse_as_command(start);

  // Wraps each target in a Parameter node, so that both forms of FETCH store their variables
  // alike.
  auto as_parameters = [&](const Exprs& variables) {
    Exprs out;
    for (Expr* variable : variables) out.push_back(make(exp::Parameter, {{key::this_, variable}}));
    return out;
  };

  if (match_token(TT::BULK_COLLECT_INTO)) {
    Exprs variables = parse_csv([&] { return parse_id_var(); });
    if (variables.empty()) return nullptr;
    // Stays empty unless LIMIT is followed by a number token.
    Value limit;
    if (curr_is("LIMIT")) {
      advance_cursor();
      if (curr_token->token_type == TT::NUMBER) {
        limit = Value::text_in(arena(), curr_token->text);
        advance_cursor();
      }
    }
    return build(procedural_nodes().CursorFetch,
                 {{key::this_, cursor},
                  {procedural_keys::kVariables, as_parameters(variables)},
                  {"bulk_collect", true},
                  {"limit", limit}});
  }
  // A FETCH that names no target moves no data into variables, so it gets no node.
  if (!curr_is("INTO")) return nullptr;
  advance_cursor();
  Exprs variables = parse_csv([&] { return parse_id_var(); });
  if (variables.empty()) return nullptr;
  return build(procedural_nodes().CursorFetch,
               {{key::this_, cursor}, {procedural_keys::kVariables, as_parameters(variables)}});
}

// Only OPEN name FOR produces a node, as it alone carries a query. CLOSE and a plain OPEN return
// null. The word has to be tested before the advance, which moves curr_token off it.
sqlkit::Expr* GaussDBParser::parse_cursor_lifecycle() {
  bool close = curr_is("CLOSE");
  advance_cursor();
  Expr* cursor = parse_id_var();
  if (cursor == nullptr || close) return nullptr;
  if (!curr_is("FOR")) return nullptr;
  advance_cursor();
  return parse_open_for_body(cursor);
}

// Expects the cursor to stand just after FOR. The source is tried as a statement when it starts
// with one of the listed words, then as a primary expression such as a string literal, and last as
// a variable holding the SQL text, which becomes a Column.
sqlkit::Expr* GaussDBParser::parse_open_for_body(Expr* cursor_name) {
  int64_t saved = token_index;
  Expr* sql = nullptr;
  if (curr_in({"SELECT", "WITH", "INSERT", "UPDATE", "DELETE", "MERGE"})) {
    sql = parse_statement();
  } else if ((sql = parse_primary()) == nullptr) {
    // parse_primary may have moved before giving up, so the variable is read from the saved
    // position.
    retreat_to(saved);
    if (Expr* variable = parse_id_var()) sql = build(exp::Column, {{key::this_, variable}});
  }

  Exprs binds;
  if (curr_is("USING")) {
    advance_cursor();
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
      // Modes such as IN or OUT are dropped; only the bind's name is kept. The list ends at the
      // first bind that no comma follows.
      skip_parameter_modes();
      if (Expr* variable = parse_id_var()) {
        binds.push_back(build(exp::Column, {{key::this_, variable}}));
      }
      if (!match_token(TT::COMMA)) break;
    }
  }
  return build(gaussdb_nodes().OpenFor,
               {{key::this_, cursor_name},
                {key::expression, sql},
                {"using", binds.empty() ? Value() : sqlkit::ValueRef(binds)}});
}

}  // namespace ostrel::lineage::parser::dialects
