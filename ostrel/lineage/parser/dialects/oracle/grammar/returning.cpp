// RETURNING ... INTO: PL/SQL writes a list of targets (INTO x, y), or fills collections (BULK
// COLLECT INTO xs, ys).
#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

Expr* CustomOracleParser::parse_returning() {
  if (!match_token(TT::RETURNING)) return nullptr;
  sqlkit::Exprs expressions = parse_csv([&] { return parse_expression(); });
  auto targets = [&] { return parse_csv([&] { return parse_table_part(); }); };
  sqlkit::Value into(false);
  if (match_token(TT::BULK_COLLECT_INTO)) {
    into = build(exp::Into, {{key::bulk_collect, true}, {key::expressions, targets()}});
  } else if (match_token(TT::INTO)) {
    sqlkit::Exprs written = targets();
    into = written.size() == 1 ? sqlkit::Value(written.front())
                               : sqlkit::Value(build(exp::Tuple, {{key::expressions, written}}));
  }
  return build(exp::Returning, {{key::expressions, expressions}, {key::into, into}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
