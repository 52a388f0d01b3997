// EXPLAIN, which wraps the explained statement (its options are read and dropped), and CALL with
// positional and named (name => value) arguments.
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

// The options are passed over in two forms, bare words and a parenthesised list, and the statement
// after them goes through the full dispatch, so EXPLAIN CALL p() wraps a Call node.
sqlkit::Expr* GaussDBParser::_parse_explain() {
  _advance();
  while (_curr_in({"ANALYZE", "VERBOSE", "COSTS", "BUFFERS", "TIMING", "SUMMARY"})) _advance();
  if (_curr_is("FORMAT")) {
    _advance();
    if (_curr_in({"TEXT", "XML", "JSON", "YAML"})) _advance();
  }
  if (_match(TT::L_PAREN)) {
    // Counting depth keeps a nested parenthesis from ending the option list early.
    int depth = 1;
    while (depth > 0 && present(_curr)) {
      if (_match(TT::L_PAREN)) {
        ++depth;
      } else if (_match(TT::R_PAREN)) {
        --depth;
      } else {
        _advance();
      }
    }
  }
  Expr* inner = _parse_statement();
  if (inner == nullptr) return nullptr;
  return build(gaussdb_nodes().Explain, {{key::this_, inner}});
}

sqlkit::Expr* GaussDBParser::_parse_call() {
  _advance();
  Expr* part = _parse_var();
  if (part == nullptr) return nullptr;
  // A qualified name (schema.proc, pkg.proc, db.schema.proc) keeps all its parts.
  std::vector<Expr*> parts{identifier(part->name())};
  // Both tokens are checked before moving, so a dot is consumed only when a name follows it.
  while (_curr->token_type == TT::DOT && _next->token_type == TT::VAR) {
    _advance();
    parts.push_back(identifier(_parse_var()->name()));
  }
  Exprs args;
  // For CALL p() the second match consumes the closing parenthesis and args stays empty, as it
  // does for CALL p.
  if (_match(TT::L_PAREN) && !_match(TT::R_PAREN)) {
    args = _parse_csv([&] { return _parse_call_arg(); });
    _match_r_paren();
  }
  size_t n = parts.size();
  // Parts are taken from the end: db.s.p gives p as the table, s as its db and db as its catalog,
  // while a lone p leaves both qualifiers null.
  Expr* table = build(exp::Table, {{key::this_, parts[n - 1]},
                                   {key::db, n >= 2 ? parts[n - 2] : nullptr},
                                   {key::catalog, n >= 3 ? parts[n - 3] : nullptr}});
  return build(procedural_nodes().Call, {{key::this_, table}, {key::expressions, args}});
}

// A named argument n => 5 becomes a PropertyEQ of n and 5. If no value follows the arrow, the
// position is restored and the argument is read as an ordinary expression.
sqlkit::Expr* GaussDBParser::_parse_call_arg() {
  int64_t saved = _index;
  if (_curr->token_type == TT::VAR && _next->token_type == TT::FARROW) {
    std::string_view name = _curr->text;
    _advance(2);
    if (Expr* value = _parse_expression()) {
      return build(exp::PropertyEQ, {{key::this_, identifier(name)}, {key::expression, value}});
    }
  }
  _retreat(saved);
  return _parse_expression();
}

}  // namespace ostrel::lineage::parser::dialects
