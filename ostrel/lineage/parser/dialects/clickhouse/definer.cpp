// DEFINER = name of a view: a user named without quotes, as well as CURRENT_USER and 'name'.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

sqlkit::Expr* CustomClickHouseParser::parse_definer() {
  const int64_t start = token_index;
  match_token(TT::EQ);
  if (curr_token == nullptr || curr_token->token_type == TT::CURRENT_USER ||
      curr_token->token_type == TT::STRING) {
    retreat_to(start);
    return ClickHouseParser::parse_definer();
  }
  sqlkit::Expr* user = parse_id_var();
  if (user == nullptr) return nullptr;
  return make(exp::DefinerProperty, {{key::this_, user}});
}

}  // namespace ostrel::lineage::parser::dialects
