// ON CONFLICT (key, ...) whose keys are expressions of the arbiter index (COALESCE(b, 0),
// lower(name)), which sqlkit's PostgreSQL reads only as column names.
#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomPostgresParser::parse_on_conflict() {
  // Without ON at the cursor there is no clause, and nothing is consumed.
  if (!present(curr_token) || curr_token->token_type != TT::ON) return nullptr;
  const int64_t start = token_index;
  if (Expr* conflict = try_parse([&] { return PostgresParser::parse_on_conflict(); })) {
    return conflict;
  }
  retreat_to(start);
  // Clauses without a parenthesised key list go back to the library from the start, this time
  // outside try_parse, and its result is returned as it is.
  if (!match_text_seq({"ON", "CONFLICT"}) || !match_token(TT::L_PAREN)) {
    retreat_to(start);
    return PostgresParser::parse_on_conflict();
  }
  Exprs keys = parse_csv([&] { return parse_assignment(); });
  match_r_paren();
  Expr* index_predicate = parse_where();
  Expr* action = parse_var_from_options(tables().conflict_actions);
  Exprs assignments;
  // The action's last token tells the cases apart: DO UPDATE is followed by assignments, while DO
  // NOTHING leaves the list empty.
  if (prev_token->token_type == TT::UPDATE) {
    match_token(TT::SET);
    assignments = parse_csv([&] { return parse_equality(); });
  }
  // Two WHERE clauses may occur. The one before the action is already in index_predicate, and the
  // one after the assignments is read here.
  return build(
      exp::OnConflict,
      {{key::duplicate, false},
       {key::expressions, assignments.empty() ? sqlkit::Value() : sqlkit::ValueRef(assignments)},
       {key::action, action},
       {key::conflict_keys, keys},
       {key::index_predicate, index_predicate},
       {key::where, parse_where()}});
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
