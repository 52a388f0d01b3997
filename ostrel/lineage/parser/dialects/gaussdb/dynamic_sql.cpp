// EXECUTE IMMEDIATE sql [INTO target, ...] [USING [IN | OUT | IN OUT] arg, ...], label
// declarations (<<name>>) and GOTO name. Any other EXECUTE (a prepared statement's) is a
// command.
#include "ostrel/lineage/parser/dialects/gaussdb/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Value;
using TT = sqlkit::TokenType;

sqlkit::Expr* GaussDBParser::_parse_execute_immediate() {
  const Token* start = _curr;
  _advance();
  if (!_curr_is("IMMEDIATE")) return _parse_as_command(start);
  _advance();
  Expr* sql = _parse_primary();
  if (sql == nullptr) return _parse_as_command(start);

  Expr* into = nullptr;
  if (_curr_is("INTO")) {
    _advance();
    // One target is an identifier; several (a row's columns) a tuple of them.
    Exprs targets = _parse_csv([&] { return _parse_id_var(); });
    if (targets.size() == 1) {
      into = targets[0];
    } else if (targets.size() > 1) {
      into = build(exp::Tuple, {{key::expressions, targets}});
    }
  }

  Exprs binds;
  if (_curr_is("USING")) {
    _advance();
    while (present(_curr) && _curr->token_type != TT::SEMICOLON) {
      _skip_parameter_modes();
      if (Expr* bind = _parse_id_var()) binds.push_back(bind);
      if (!_match(TT::COMMA)) break;
    }
  }
  return build(gaussdb_nodes().ExecuteImmediate,
               {{key::this_, sql},
                {"into", into},
                {"using", binds.empty() ? Value() : sqlkit::ValueRef(binds)}});
}

sqlkit::Expr* GaussDBParser::_parse_label() {
  _advance(2);
  Expr* name = _parse_id_var();
  _match(TT::GT);
  _match(TT::GT);
  return build(procedural_nodes().Label, {{key::this_, name}});
}

sqlkit::Expr* GaussDBParser::_parse_goto() {
  _advance();
  return build(procedural_nodes().Goto, {{key::this_, _parse_id_var()}});
}

}  // namespace ostrel::lineage::parser::dialects
