// An index declared with its table (CREATE TABLE t (a int, INDEX ix (a) INCLUDE (b) WHERE ...)):
// it says how rows are found, so only its name and key columns are kept.
#include "ostrel/lineage/parser/dialects/tsql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::tsql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomTSQLParser::parse_inline_index() {
  const int64_t start = token_index;
  Expr* name = parse_id_var(false);
  // INDEX int: a column named INDEX.
  if (name == nullptr || !present(curr_token) ||
      !(curr_token->token_type == TT::L_PAREN || curr_token->token_type == TT::COMMA ||
        curr_token->token_type == TT::R_PAREN || curr_token->token_type == TT::WITH ||
        curr_token->token_type == TT::ON ||
        match_texts({"UNIQUE", "CLUSTERED", "NONCLUSTERED", "COLUMNSTORE", "HASH"}, false))) {
    retreat_to(start);
    return nullptr;
  }
  match_text_seq("UNIQUE");
  if (!match_text_seq("CLUSTERED")) match_text_seq("NONCLUSTERED");
  if (!match_text_seq("HASH")) match_text_seq("COLUMNSTORE");
  Exprs columns;
  if (match_token(TT::L_PAREN, false)) columns = parse_wrapped_csv([&] { return parse_ordered(); });
  if (match_text_seq("INCLUDE") && match_token(TT::L_PAREN)) skip_to_closing_paren();
  // A filtered index holds the rows of its predicate; it still holds no value of its own.
  if (match_token(TT::WHERE)) parse_disjunction();
  if (match_pair(TT::WITH, TT::L_PAREN)) skip_to_closing_paren();
  if (match_token(TT::ON)) {
    parse_id_var();
    if (match_token(TT::L_PAREN)) skip_to_closing_paren();
  }
  if (match_text_seq("FILESTREAM_ON")) parse_id_var();
  return build(exp::IndexColumnConstraint, {{key::this_, name}, {key::expressions, columns}});
}

}  // namespace ostrel::lineage::parser::dialects::tsql
