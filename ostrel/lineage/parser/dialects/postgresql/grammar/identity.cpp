// A column's GENERATED forms that sqlkit's PostgreSQL does not read: an identity's sequence
// options beyond START, INCREMENT, MINVALUE, MAXVALUE and CYCLE in that order, and a virtual
// generated column.
#include "ostrel/lineage/parser/dialects/identity_options.hpp"
#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;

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
  return parse_identity_with_any_options(*this);
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
