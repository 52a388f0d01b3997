// MERGE's matched branch may end with DELETE WHERE (cond): the rows it deletes again write no
// column, so the clause is read past and the branches after it parse as usual.
#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {

using sqlkit::Expr;
using TT = sqlkit::TokenType;

Expr* CustomOracleParser::parse_where(bool skip_where_token) {
  Expr* where = sqlkit::OracleParser::parse_where(skip_where_token);
  if (curr_token != nullptr && curr_token->token_type == TT::DELETE && next_token != nullptr &&
      next_token->token_type == TT::WHERE) {
    advance_cursor();
    sqlkit::OracleParser::parse_where(false);
  }
  return where;
}

}  // namespace ostrel::lineage::parser::dialects::oracle
