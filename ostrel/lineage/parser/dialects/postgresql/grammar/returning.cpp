// RETURNING ... INTO: a PL/pgSQL body writes the returned row into a list of variables
// (INTO x, y).
#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

Expr* CustomPostgresParser::parse_returning() {
  if (!match_token(TT::RETURNING)) return nullptr;
  Exprs expressions = parse_csv([&] { return parse_expression(); });
  sqlkit::Value into(false);
  if (match_token(TT::INTO)) {
    Exprs written = parse_csv([&] { return parse_table_part(); });
    into = written.size() == 1 ? sqlkit::Value(written.front())
                               : sqlkit::Value(build(exp::Tuple, {{key::expressions, written}}));
  }
  return build(exp::Returning, {{key::expressions, expressions}, {key::into, into}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
