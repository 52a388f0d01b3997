// ALTER TABLE t MODIFY (column ..., ...) and MODIFY column ...: the columns' new definitions.
#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using TT = sqlkit::TokenType;

}  // namespace

sqlkit::Parsed CustomOracleParser::parse_alter_modify() {
  // MODIFY PARTITION, CONSTRAINT, LOB, DEFAULT ATTRIBUTES, ... change no column.
  static const sqlkit::TokenSet kNotColumns{TT::PARTITION, TT::CONSTRAINT, TT::DEFAULT,
                                            TT::PRIMARY_KEY, TT::UNIQUE};
  if (!present(curr_token) || kNotColumns.contains(curr_token->token_type) ||
      match_texts({"SUBPARTITION", "LOB", "NESTED", "VARRAY", "OPAQUE"}, false)) {
    return nullptr;
  }
  auto modified = [&]() -> Expr* {
    Expr* column = parse_field_def();
    return column == nullptr ? nullptr : build(exp::ModifyColumn, {{key::this_, column}});
  };
  if (match_token(TT::L_PAREN, false)) return parse_wrapped_csv(modified);
  return modified();
}

}  // namespace ostrel::lineage::parser::dialects::oracle
