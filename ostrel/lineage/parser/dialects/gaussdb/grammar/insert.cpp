// INSERT WHEN ... THEN INTO ... SELECT: the multi-table insert without ALL, which GaussDB reads
// as INSERT ALL. Every other INSERT is sqlkit's.
#include <vector>

#include "ostrel/lineage/parser/dialects/gaussdb/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
using TT = sqlkit::TokenType;

sqlkit::Expr* GaussDBParser::parse_insert() {
  if (curr_token->token_type == TT::WHEN) {
    std::vector<std::string> comments = prev_token->comments;
    Expr* inserts = parse_multitable_inserts(&comments);
    // The mode is that of the written-out form, so that the statement renders as INSERT ALL.
    if (inserts != nullptr) inserts->set(key::kind, "ALL");
    return inserts;
  }
  return PostgresParser::parse_insert();
}

}  // namespace ostrel::lineage::parser::dialects
