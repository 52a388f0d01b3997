// The SQL/JSON calls whose clauses sqlkit's PostgreSQL does not read.
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomPostgresParser::parse_json_call(std::string_view name) {
  Exprs args = parse_csv([&] { return parse_lambda(); });
  if (match_text_seq({"FORMAT", "JSON"})) match_text_seq({"ENCODING", "UTF8"});
  if (match_token(TT::RETURNING)) parse_types();
  // The ON EMPTY and ON ERROR behaviours, up to the call's closing parenthesis.
  for (int depth = 0; present(curr_token); advance_cursor()) {
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    if (curr_token->token_type == TT::R_PAREN && depth-- == 0) break;
  }
  return build(exp::Anonymous, {{key::this_, std::string(name)}, {key::expressions, args}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
