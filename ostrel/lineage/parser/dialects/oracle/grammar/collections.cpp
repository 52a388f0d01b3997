// Nested-table expressions: the MULTISET operators and the interval types with precisions.
#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

}  // namespace

// Looks ahead without consuming. MULTISET alone may be an ordinary name, so a set operator must
// follow it.
bool CustomOracleParser::at_multiset_operator() const {
  return present(curr_token) && present(next_token) && upper(curr_token->text) == "MULTISET" &&
         tables().set_operations.contains(next_token->token_type);
}

// Folds a chain from the left: a MULTISET UNION b MULTISET EXCEPT c becomes
// MULTISET_EXCEPT(MULTISET_UNION(a, b), c). A null operand on either side gives null.
Expr* CustomOracleParser::parse_multiset_operators(Expr* left) {
  while (left != nullptr && at_multiset_operator()) {
    advance_cursor(2);
    const std::string name = "MULTISET_" + upper(prev_token->text);
    // ALL or DISTINCT is consumed but leaves no trace in the node.
    match_set(sqlkit::TokenSet{TT::ALL, TT::DISTINCT});
    // The base method leaves a further MULTISET to this loop; the override would take the rest of
    // the chain and group it from the right.
    Expr* right = OracleParser::parse_assignment();
    if (right == nullptr) return nullptr;
    left =
        build(exp::Anonymous, {{key::this_, name}, {key::expressions, sqlkit::Exprs{left, right}}});
  }
  return left;
}

Expr* CustomOracleParser::parse_assignment() {
  return parse_multiset_operators(OracleParser::parse_assignment());
}

// For x = a MULTISET UNION b the base returns x = a. The operator is attached to the right operand
// here, before parse_assignment could apply it to the whole comparison.
Expr* CustomOracleParser::parse_equality() {
  Expr* equality = OracleParser::parse_equality();
  if (equality != nullptr && equality->is(exp::EQ) && equality->expression() != nullptr &&
      at_multiset_operator()) {
    equality->set(key::expression, parse_multiset_operators(equality->expression()));
  }
  return equality;
}

Expr* CustomOracleParser::parse_types(bool check_func, bool schema, bool allow_identifiers,
                                      bool with_collation) {
  if (!present(curr_token) || curr_token->token_type != TT::INTERVAL || !present(next_token) ||
      !dialect().valid_interval_units.contains(upper(next_token->text))) {
    return OracleParser::parse_types(check_func, schema, allow_identifiers, with_collation);
  }
  const int64_t start = token_index;
  advance_cursor();
  auto unit_with_precision = [&]() -> Expr* {
    Expr* unit = parse_var(false, nullptr, true);
    // The precision bounds the digits kept, not the unit.
    if (unit != nullptr && match_token(TT::L_PAREN)) {
      // A malformed precision makes the unit null, which leads to the rewind below.
      if (parse_number() == nullptr || !match_token(TT::R_PAREN)) return nullptr;
    }
    return unit;
  };
  // INTERVAL DAY(2) TO SECOND(6) becomes an interval type whose unit is the span from DAY to
  // SECOND, without 2 and 6.
  Expr* unit = unit_with_precision();
  if (unit != nullptr && match_text_seq("TO")) {
    Expr* last = unit_with_precision();
    unit = last == nullptr ? nullptr
                           : make(exp::IntervalSpan, {{key::this_, unit}, {key::expression, last}});
  }
  // The base parser must start again at INTERVAL, as some tokens may already be consumed.
  if (unit == nullptr) {
    retreat_to(start);
    return OracleParser::parse_types(check_func, schema, allow_identifiers, with_collation);
  }
  return build(exp::DataType, {{key::this_, build(exp::Interval, {{key::unit, unit}})}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
