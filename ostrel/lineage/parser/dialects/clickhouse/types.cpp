// ClickHouse type names sqlkit does not know.
#include "ostrel/lineage/parser/dialects/clickhouse/grammar_parser.hpp"

namespace ostrel::lineage::parser::dialects {

namespace key = sqlkit::key;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

// Tests the special spellings before the base parser sees the token. The four flags matter only to
// the final base call.
Expr* CustomClickHouseParser::parse_types(bool check_func, bool schema, bool allow_identifiers,
                                          bool with_collation) {
  if (curr_token != nullptr && curr_token->token_type == TT::VAR &&
      upper(curr_token->text) == "DATETIME32") {
    advance_cursor();
    Expr* dtype = data_type_from_str("DateTime");
    if (dtype != nullptr && curr_token != nullptr && curr_token->token_type == TT::L_PAREN) {
      // DateTime32('UTC') becomes DateTime with 'UTC' as its only expression; without parentheses
      // the type stays bare.
      dtype->set(key::expressions, parse_wrapped_csv([&] { return parse_string(); }));
    }
    return dtype;
  }
  // Time64(precision): a time of day to a fraction of a second.
  if (curr_token != nullptr && curr_token->token_type == TT::VAR &&
      upper(curr_token->text) == "TIME64") {
    advance_cursor();
    if (curr_token != nullptr && curr_token->token_type == TT::L_PAREN) {
      // The precision is read only to move past it, so Time64(3) and Time64 give the same type.
      parse_wrapped_csv([&] { return parse_number(); });
    }
    return data_type_from_str("Time");
  }
  // Object('json'): the older name of the JSON type.
  if (curr_token != nullptr && upper(curr_token->text) == "OBJECT" && present(next_token) &&
      next_token->token_type == TT::L_PAREN && token_index + 2 < tokens_size &&
      token_list[token_index + 2].token_type == TT::STRING) {
    // The lookahead required a parenthesis and then a string, so a plain name spelled object goes
    // on to the base parser. Advancing once leaves the cursor on the parenthesis, where
    // parse_wrapped_csv starts.
    advance_cursor();
    parse_wrapped_csv([&] { return parse_string(); });
    return data_type_from_str("JSON");
  }
  return ClickHouseParser::parse_types(check_func, schema, allow_identifiers, with_collation);
}

}  // namespace ostrel::lineage::parser::dialects
