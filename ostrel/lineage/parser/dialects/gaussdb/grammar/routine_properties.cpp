// Clauses of CREATE FUNCTION and CREATE PROCEDURE: NOT SHIPPABLE | FENCED, COST n, ROWS n,
// SECURITY INVOKER | DEFINER, AUTHID DEFINER | CURRENT_USER, RETURNS SETOF ..., parameters with
// their mode after the name (x INOUT INT), and CREATE TABLE t2 AS TABLE t1.
#include <string>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

namespace {

// Property(this=CLAUSE or "CLAUSE WORD" when one of `words` follows, value=1).
Expr* qualified_flag(sqlkit::Parser& p, std::string_view clause,
                     std::initializer_list<std::string_view> words) {
  std::string name(clause);
  // The word is optional: without a match nothing more is consumed and the bare clause remains.
  // prev_token is the word just matched, and upper() makes "definer" and "DEFINER" both give
  // "SECURITY DEFINER".
  if (p.match_texts(words)) name += " " + sqlkit::Parser::upper(p.prev_token->text);
  return p.build(exp::Property,
                 {{key::this_, std::string_view(name)}, {key::value, p.number_literal("1")}});
}

}  // namespace

// Entered from the property table with NOT already consumed, so only the word after it is looked
// at.
sqlkit::Expr* GaussDBParser::parse_not_property() {
  return qualified_flag(*this, "NOT", {"SHIPPABLE", "FENCED"});
}

sqlkit::Expr* GaussDBParser::parse_cost_property() {
  return build(exp::Property, {{key::this_, "COST"}, {key::value, parse_number()}});
}

sqlkit::Expr* GaussDBParser::parse_rows_property() {
  return build(exp::Property, {{key::this_, "ROWS"}, {key::value, parse_number()}});
}

sqlkit::Expr* GaussDBParser::parse_security_property() {
  match_text_seq("EXTERNAL");
  return qualified_flag(*this, "SECURITY", {"INVOKER", "DEFINER"});
}

sqlkit::Expr* GaussDBParser::parse_authid() {
  return qualified_flag(*this, "AUTHID", {"DEFINER", "CURRENT_USER"});
}

// Without SETOF the inherited rule reads the whole clause. With it, SETOF itself is not recorded:
// "SETOF INT" gives the type with is_table false, and "SETOF TABLE (...)" gives a schema with
// is_table true.
sqlkit::Expr* GaussDBParser::parse_gaussdb_returns() {
  if (!match_text_seq("SETOF")) return parse_returns();
  bool is_table = match_token(TT::TABLE);
  Expr* value = is_table ? parse_schema(var("TABLE")) : parse_types();
  return build(exp::ReturnsProperty, {{key::this_, value}, {key::is_table, is_table}});
}

// Handles a mode written after the name, as in "p_rows INOUT INT", and leaves other parameters to
// the Postgres rule.
sqlkit::Expr* GaussDBParser::parse_function_parameter() {
  int64_t saved = token_index;
  if (Expr* name = parse_id_var()) {
    if (match_token(TT::INOUT)) {
      Expr* kind = parse_types();
      // INOUT sets both directions on one constraint, instead of adding one constraint for each.
      Expr* mode = build(exp::InOutColumnConstraint, {{key::input_, true}, {key::output, true}});
      Expr* constraint = build(exp::ColumnConstraint, {{key::kind, mode}});
      return build(exp::ColumnDef,
                   {{key::this_, name}, {key::kind, kind}, {key::constraints, Exprs{constraint}}});
    }
    if (match_token(TT::VARIADIC)) {
      Expr* kind = parse_types();
      Expr* constraint = build(exp::ColumnConstraint, {{key::kind, var("VARIADIC")}});
      return build(exp::ColumnDef,
                   {{key::this_, name}, {key::kind, kind}, {key::constraints, Exprs{constraint}}});
    }
  }
  // parse_id_var may already have consumed the name, so the position is restored before the
  // Postgres rule reads the parameter from its start.
  retreat_to(saved);
  return PostgresParser::parse_function_parameter();
}

// For "AS TABLE t1" the table node itself is returned in place of a query; other input goes to the
// Postgres rule with nothing consumed.
sqlkit::Expr* GaussDBParser::parse_ddl_select() {
  if (!match_token(TT::TABLE)) return PostgresParser::parse_ddl_select();
  Expr* table = parse_table(true);
  return table;
}

}  // namespace ostrel::lineage::parser::dialects
