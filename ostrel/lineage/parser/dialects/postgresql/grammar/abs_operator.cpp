// `@ x`: PostgreSQL's absolute value. A PostgreSQL client's `@x` placeholder is written without
// the blank, so only the spaced form is read as the operator.
#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;

}  // namespace

Expr* CustomPostgresParser::parse_parameter() {
  if (prev_token != nullptr && prev_token->text == "@" && present(curr_token) &&
      curr_token->start > prev_token->end + 1) {
    return build(exp::Abs, {{key::this_, parse_unary()}});
  }
  return PostgresParser::parse_parameter();
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
