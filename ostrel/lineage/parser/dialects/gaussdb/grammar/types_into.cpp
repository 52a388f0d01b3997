// Data types GaussDB adds (TRIGGER, INTERVAL with field precisions, BIT VARYING) and SELECT ...
// INTO in its three styles: BULK COLLECT INTO arrays, INTO PL/SQL variables, INTO a new table.
#include <optional>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Value;
using TT = sqlkit::TokenType;

namespace {

// Tags a type that is identified by its kind argument, as TRIGGER and VARBIT are below.
Value user_defined() { return Value::member(sqlkit::dtype::USERDEFINED); }

}  // namespace

// Tries the GaussDB forms first and leaves the rest to the Postgres rule. The four flags matter to
// that last call alone; the forms read here ignore them.
sqlkit::Expr* GaussDBParser::parse_types(bool check_func, bool schema, bool allow_identifiers,
                                         bool with_collation) {
  // INTERVAL and BIT are consumed before the next word is known, so this position lets the
  // Postgres rule start again from the type's first token.
  int64_t index = token_index;
  // Returns nullopt when no parenthesis follows, which keeps "no precision given" apart from a
  // list that was read.
  auto type_sizes = [&]() -> std::optional<Exprs> {
    if (!match_token(TT::L_PAREN)) return std::nullopt;
    Exprs sizes = parse_csv([&] { return parse_type_size(); });
    match_r_paren();
    return sizes;
  };
  auto as_value = [](const std::optional<Exprs>& sizes) {
    return sizes ? sqlkit::ValueRef(*sizes) : sqlkit::ValueRef();
  };

  if (present(curr_token) && gaussdb_blocks::is_word(*curr_token, "TRIGGER")) {
    advance_cursor();
    return build(exp::DataType, {{key::this_, user_defined()}, {key::kind, identifier("TRIGGER")}});
  }

  // INTERVAL is taken here only when a known unit follows it. Otherwise the keyword is given back
  // below.
  if (match_token(TT::INTERVAL)) {
    if (present(curr_token) && dialect().valid_interval_units.contains(upper(curr_token->text))) {
      Expr* unit = parse_var(false, nullptr, true);
      std::optional<Exprs> sizes = type_sizes();
      // INTERVAL DAY(3) TO SECOND(6) first stores 3, then wraps both units in a span and replaces
      // the list with 6. In DAY(3) TO SECOND the second list is absent, so 3 stays.
      if (match_text_seq("TO")) {
        Expr* to_unit = parse_var(false, nullptr, true);
        std::optional<Exprs> to_sizes = type_sizes();
        unit = build(exp::IntervalSpan, {{key::this_, unit}, {key::expression, to_unit}});
        // A data type holds one precision list: the TO field's wins.
        if (to_sizes && !to_sizes->empty()) sizes = to_sizes;
      }
      Expr* interval = build(exp::Interval, {{key::unit, unit}});
      return build(exp::DataType, {{key::this_, interval}, {key::expressions, as_value(sizes)}});
    }
    retreat_to(index);
  }

  // BIT VARYING(8) becomes a user-defined type of kind VARBIT with size 8, while BIT(8) rewinds
  // and goes to Postgres.
  if (match_token(TT::BIT)) {
    if (curr_is("VARYING")) {
      advance_cursor();
      std::optional<Exprs> sizes = type_sizes();
      return build(exp::DataType, {{key::this_, user_defined()},
                                   {key::kind, identifier("VARBIT")},
                                   {key::expressions, as_value(sizes)}});
    }
    retreat_to(index);
  }

  return PostgresParser::parse_types(check_func, schema, allow_identifiers, with_collation);
}

// Returns null without consuming anything when no INTO form starts here. The bulk form is tested
// first because it arrives as one token of its own.
sqlkit::Expr* GaussDBParser::parse_into_clause() {
  if (match_token(TT::BULK_COLLECT_INTO)) {
    return build(exp::Into, {{key::bulk_collect, true}, {key::expressions, parse_expressions()}});
  }
  if (!match_token(TT::INTO)) return nullptr;

  // A plain word other than the three table keywords starts a variable list. INTO a stores the
  // identifier itself; INTO a, b stores a Tuple of both.
  if (curr_token->token_type == TT::VAR && !curr_in({"TEMPORARY", "TABLE", "UNLOGGED"})) {
    Exprs variables = parse_csv([&] { return parse_id_var(); });
    if (!variables.empty()) {
      Expr* target =
          variables.size() == 1 ? variables[0] : build(exp::Tuple, {{key::expressions, variables}});
      return build(exp::Into, {{key::this_, target}});
    }
  }

  // The modifiers are read in this fixed order, and an absent one is stored as an empty Value
  // instead of false. TABLE is optional and leaves no mark in the tree.
  bool temporary = match_token(TT::TEMPORARY);
  bool unlogged = match_text_seq("UNLOGGED");
  match_token(TT::TABLE);
  return build(exp::Into, {{key::this_, parse_table(true)},
                           {key::temporary, temporary ? Value(true) : Value()},
                           {key::unlogged, unlogged ? Value(true) : Value()}});
}

}  // namespace ostrel::lineage::parser::dialects
