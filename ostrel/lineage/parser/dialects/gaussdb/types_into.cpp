// Data types GaussDB adds (TRIGGER, INTERVAL with field precisions, BIT VARYING) and SELECT ...
// INTO in its three styles: BULK COLLECT INTO arrays, INTO PL/SQL variables, INTO a new table.
#include <optional>

#include "ostrel/lineage/parser/dialects/gaussdb/blocks.hpp"
#include "ostrel/lineage/parser/dialects/gaussdb/parser.hpp"
#include "sqlkit/tree/data_types.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Value;
using TT = sqlkit::TokenType;

namespace {

// Shared by TRIGGER and BIT VARYING, whose names are carried in kind because the type tag does not
// tell them apart.
Value user_defined() { return Value::member(sqlkit::dtype::USERDEFINED); }

}  // namespace

// Each GaussDB form returns as soon as it is complete. Falling through to the Postgres rule
// requires the cursor to be back where it was on entry.
sqlkit::Expr* GaussDBParser::_parse_types(bool check_func, bool schema, bool allow_identifiers,
                                          bool with_collation) {
  // Restored after a consumed INTERVAL or BIT turns out not to begin a GaussDB form.
  int64_t index = _index;
  // Reads an optional parenthesised size list; the cursor does not move when there is none. The
  // optional result lets the TO branch test whether its own field had a list.
  auto type_sizes = [&]() -> std::optional<Exprs> {
    if (!_match(TT::L_PAREN)) return std::nullopt;
    Exprs sizes = _parse_csv([&] { return _parse_type_size(); });
    _match_r_paren();
    return sizes;
  };
  // Turns a missing list into an empty reference, so a type without sizes differs from one with a
  // list.
  auto as_value = [](const std::optional<Exprs>& sizes) {
    return sizes ? sqlkit::ValueRef(*sizes) : sqlkit::ValueRef();
  };

  if (present(_curr) && gaussdb_blocks::is_word(*_curr, "TRIGGER")) {
    _advance();
    return build(exp::DataType, {{key::this_, user_defined()}, {key::kind, identifier("TRIGGER")}});
  }

  // The unit lookup uses upper case, so interval day matches as well as INTERVAL DAY.
  if (_match(TT::INTERVAL)) {
    if (present(_curr) && dialect().valid_interval_units.contains(upper(_curr->text))) {
      Expr* unit = _parse_var(false, nullptr, true);
      std::optional<Exprs> sizes = type_sizes();
      // For INTERVAL DAY(2) TO SECOND(3) the result is a DAY TO SECOND span with the list 3. With
      // no list after SECOND, the 2 read earlier is kept.
      if (_match_text_seq("TO")) {
        Expr* to_unit = _parse_var(false, nullptr, true);
        std::optional<Exprs> to_sizes = type_sizes();
        unit = build(exp::IntervalSpan, {{key::this_, unit}, {key::expression, to_unit}});
        // A data type holds one precision list: the TO field's wins.
        if (to_sizes && !to_sizes->empty()) sizes = to_sizes;
      }
      Expr* interval = build(exp::Interval, {{key::unit, unit}});
      return build(exp::DataType, {{key::this_, interval}, {key::expressions, as_value(sizes)}});
    }
    _retreat(index);
  }

  // VARYING decides the case: BIT VARYING(16) is built here as VARBIT with size 16, and a lone BIT
  // is handed back.
  if (_match(TT::BIT)) {
    if (_curr_is("VARYING")) {
      _advance();
      std::optional<Exprs> sizes = type_sizes();
      return build(exp::DataType, {{key::this_, user_defined()},
                                   {key::kind, identifier("VARBIT")},
                                   {key::expressions, as_value(sizes)}});
    }
    _retreat(index);
  }

  return PostgresParser::_parse_types(check_func, schema, allow_identifiers, with_collation);
}

// Distinguishes the three styles by their leading tokens: the combined bulk token, then INTO with
// a plain word, then INTO with a table.
sqlkit::Expr* GaussDBParser::_parse_into() {
  if (_match(TT::BULK_COLLECT_INTO)) {
    return build(exp::Into, {{key::bulk_collect, true}, {key::expressions, _parse_expressions()}});
  }
  if (!_match(TT::INTO)) return nullptr;

  // TEMPORARY, TABLE and UNLOGGED are excluded so that they reach the table branch instead of
  // being read as variable names.
  if (_curr->token_type == TT::VAR && !_curr_in({"TEMPORARY", "TABLE", "UNLOGGED"})) {
    Exprs variables = _parse_csv([&] { return _parse_id_var(); });
    if (!variables.empty()) {
      // One variable is stored bare and several are wrapped in a Tuple, so code reading the Into
      // target has to handle both shapes.
      Expr* target =
          variables.size() == 1 ? variables[0] : build(exp::Tuple, {{key::expressions, variables}});
      return build(exp::Into, {{key::this_, target}});
    }
  }

  // INTO UNLOGGED TABLE t sets unlogged, leaves temporary unset and reads t as a table. Both
  // modifiers and TABLE may be missing.
  bool temporary = _match(TT::TEMPORARY);
  bool unlogged = _match_text_seq("UNLOGGED");
  _match(TT::TABLE);
  return build(exp::Into, {{key::this_, _parse_table(true)},
                           {key::temporary, temporary ? Value(true) : Value()},
                           {key::unlogged, unlogged ? Value(true) : Value()}});
}

}  // namespace ostrel::lineage::parser::dialects
