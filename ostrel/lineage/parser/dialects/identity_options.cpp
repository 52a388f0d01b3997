/*
 * Reads an identity clause by matching its fixed head word by word, then skips the option list by
 * counting parentheses, so an option's name or order doesn't matter.
 */
#include "ostrel/lineage/parser/dialects/identity_options.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

sqlkit::Expr* parse_identity_with_any_options(sqlkit::Parser& p) {
  const int64_t start = p.token_index;
  const bool always = !p.match_text_seq({"BY", "DEFAULT"});
  const bool on_null = !always && p.match_pair(TT::ON, TT::NULL_);
  // Optional: a bare AS IDENTITY counts as ALWAYS too.
  if (always) p.match_text_seq("ALWAYS");
  if (!p.match_token(TT::ALIAS) || !p.match_text_seq("IDENTITY") || !p.match_token(TT::L_PAREN)) {
    p.retreat_to(start);
    return nullptr;
  }
  // The step runs once more after depth reaches 0, so the closing parenthesis is consumed as well.
  for (int depth = 1; sqlkit::Parser::present(p.curr_token) && depth > 0; p.advance_cursor()) {
    if (p.curr_token->token_type == TT::L_PAREN) ++depth;
    if (p.curr_token->token_type == TT::R_PAREN) --depth;
  }
  return p.build(exp::GeneratedAsIdentityColumnConstraint,
                 {{key::this_, always}, {key::on_null, on_null}});
}

}  // namespace ostrel::lineage::parser::dialects
