// Operators of PostgreSQL extensions that sqlkit's tokenizer splits (pg_trgm's %> <<-> <->>,
// pgvector's <+> <#>, PostGIS's &&&): each is read as OPERATOR(op) between its operands, which it
// reads both; and ORDER BY x USING op, which only says how rows compare.
#include <array>
#include <string_view>

#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

std::span<const std::string_view> CustomPostgresParser::extension_operators() {
  static constexpr std::array<std::string_view, 6> kOperators = {"%>",  "<<->", "<->>",
                                                                 "<+>", "<#>",  "&&&"};
  return kOperators;
}

Expr* CustomPostgresParser::parse_extension_operator(Expr* left) {
  const std::string_view op = prev_token->text;
  Expr* right = parse_bitwise();
  return build(exp::Operator, {{key::this_, left}, {key::operator_, op}, {key::expression, right}});
}

Expr* CustomPostgresParser::parse_ordered(const ParseMethod& parse_method) {
  Expr* ordered = PostgresParser::parse_ordered(parse_method);
  if (ordered == nullptr || !match_token(TT::USING)) return ordered;
  if (match_token(TT::OPERATOR)) {
    if (match_token(TT::L_PAREN)) {
      while (present(curr_token) && !match_token(TT::R_PAREN)) advance_cursor();
    }
  } else if (present(curr_token)) {
    advance_cursor();
  }
  if (!match_text_seq({"NULLS", "FIRST"})) match_text_seq({"NULLS", "LAST"});
  return ordered;
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
