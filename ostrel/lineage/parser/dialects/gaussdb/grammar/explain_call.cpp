// EXPLAIN, which wraps the explained statement (its options are read and dropped), and CALL with
// positional and named (name => value) arguments.
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

// Options are matched by text in any order and leave no trace in the node. The explained statement
// goes through parse_statement again, so procedural statements work here too; if it yields null,
// so does the EXPLAIN.
sqlkit::Expr* GaussDBParser::parse_explain() {
  advance_cursor();
  while (curr_in({"ANALYZE", "VERBOSE", "COSTS", "BUFFERS", "TIMING", "SUMMARY"})) advance_cursor();
  if (curr_is("FORMAT")) {
    advance_cursor();
    if (curr_in({"TEXT", "XML", "JSON", "YAML"})) advance_cursor();
  }
  if (match_token(TT::L_PAREN)) {
    // Counts the parenthesis just consumed. In (ANALYZE, FORMAT JSON) SELECT 1 the matching one
    // brings depth to 0 and leaves SELECT as the current token; the end of the tokens also stops
    // the loop.
    int depth = 1;
    while (depth > 0 && present(curr_token)) {
      if (match_token(TT::L_PAREN)) {
        ++depth;
      } else if (match_token(TT::R_PAREN)) {
        --depth;
      } else {
        advance_cursor();
      }
    }
  }
  Expr* inner = parse_statement();
  if (inner == nullptr) return nullptr;
  return build(gaussdb_nodes().Explain, {{key::this_, inner}});
}

sqlkit::Expr* GaussDBParser::parse_call() {
  advance_cursor();
  Expr* part = parse_var();
  if (part == nullptr) return nullptr;
  // A qualified name (schema.proc, pkg.proc, db.schema.proc) keeps all its parts.
  std::vector<Expr*> parts{identifier(part->name())};
  while (curr_token->token_type == TT::DOT && next_token->token_type == TT::VAR) {
    advance_cursor();
    parts.push_back(identifier(parse_var()->name()));
  }
  Exprs args;
  // For p() the second match consumes the closing parenthesis, so parse_csv is not run on an empty
  // list; a name without parentheses has no arguments either.
  if (match_token(TT::L_PAREN) && !match_token(TT::R_PAREN)) {
    args = parse_csv([&] { return parse_call_arg(); });
    match_r_paren();
  }
  size_t n = parts.size();
  // Parts are taken from the right: a.b.c gives table c, db b and catalog a, while a lone p leaves
  // db and catalog null.
  Expr* table = build(exp::Table, {{key::this_, parts[n - 1]},
                                   {key::db, n >= 2 ? parts[n - 2] : nullptr},
                                   {key::catalog, n >= 3 ? parts[n - 3] : nullptr}});
  return build(procedural_nodes().Call, {{key::this_, table}, {key::expressions, args}});
}

// In p(a => 1, 2) the first argument becomes a PropertyEQ of a and 1, the second a plain
// expression. The name is copied out before the advance moves curr_token.
sqlkit::Expr* GaussDBParser::parse_call_arg() {
  int64_t saved = token_index;
  if (curr_token->token_type == TT::VAR && next_token->token_type == TT::FARROW) {
    std::string_view name = curr_token->text;
    advance_cursor(2);
    if (Expr* value = parse_expression()) {
      return build(exp::PropertyEQ, {{key::this_, identifier(name)}, {key::expression, value}});
    }
  }
  // Matters when a name and arrow were consumed but no value followed: the argument is then read
  // again from its first token.
  retreat_to(saved);
  return parse_expression();
}

}  // namespace ostrel::lineage::parser::dialects
