// EXECUTE IMMEDIATE sql [INTO target, ...] [USING [IN | OUT | IN OUT] arg, ...], label
// declarations (<<name>>) and GOTO name. Any other EXECUTE (a prepared statement's) is a
// command.
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/gaussdb.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"
#include "ostrel/lineage/parser/dialects/shared_nodes.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Value;
using TT = sqlkit::TokenType;

sqlkit::Expr* GaussDBParser::parse_execute_immediate() {
  const Token* start = curr_token;
  advance_cursor();
  if (!curr_is("IMMEDIATE")) return parse_as_command(start);
  advance_cursor();
  Expr* sql = parse_primary();
  if (sql == nullptr) return parse_as_command(start);

  Expr* into = nullptr;
  if (curr_is("INTO")) {
    advance_cursor();
    // One target is an identifier; several (a row's columns) a tuple of them.
    Exprs targets = parse_csv([&] { return parse_id_var(); });
    if (targets.size() == 1) {
      into = targets[0];
    } else if (targets.size() > 1) {
      into = build(exp::Tuple, {{key::expressions, targets}});
    }
  }

  Exprs binds;
  if (curr_is("USING")) {
    advance_cursor();
    while (present(curr_token) && curr_token->token_type != TT::SEMICOLON) {
      skip_parameter_modes();
      if (Expr* bind = parse_id_var()) binds.push_back(bind);
      if (!match_token(TT::COMMA)) break;
    }
  }
  return build(gaussdb_nodes().ExecuteImmediate,
               {{key::this_, sql},
                {"into", into},
                {"using", binds.empty() ? Value() : sqlkit::ValueRef(binds)}});
}

sqlkit::Expr* GaussDBParser::parse_label() {
  advance_cursor(2);
  Expr* name = parse_id_var();
  match_token(TT::GT);
  match_token(TT::GT);
  return build(procedural_nodes().Label, {{key::this_, name}});
}

sqlkit::Expr* GaussDBParser::parse_goto() {
  advance_cursor();
  return build(procedural_nodes().Goto, {{key::this_, parse_id_var()}});
}

}  // namespace ostrel::lineage::parser::dialects
