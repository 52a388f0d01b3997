// A column's GENERATED forms that sqlkit's PostgreSQL does not read: an identity's sequence
// options beyond START, INCREMENT, MINVALUE, MAXVALUE and CYCLE in that order, and a virtual
// generated column.
#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomPostgresParser::parse_generated_as_identity() {
  const int64_t start = token_index;
  if (Expr* generated = try_parse([&] { return PostgresParser::parse_generated_as_identity(); })) {
    // GENERATED ALWAYS AS (expr) VIRTUAL: the value is computed from its inputs on reading.
    if (generated->is(exp::GeneratedAsIdentityColumnConstraint) &&
        generated->expression() != nullptr && match_text_seq("VIRTUAL")) {
      return build(exp::ComputedColumnConstraint, {{key::this_, generated->expression()}});
    }
    return generated;
  }
  retreat_to(start);
  const bool always = !match_text_seq({"BY", "DEFAULT"});
  if (always) match_text_seq("ALWAYS");
  if (!match_token(TT::ALIAS) || !match_text_seq("IDENTITY") || !match_token(TT::L_PAREN)) {
    retreat_to(start);
    return nullptr;
  }
  // The sequence options say how the numbers are drawn, not where a value comes from.
  for (int depth = 1; present(curr_token) && depth > 0; advance_cursor()) {
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    if (curr_token->token_type == TT::R_PAREN) --depth;
  }
  return build(exp::GeneratedAsIdentityColumnConstraint, {{key::this_, always}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
