// WITH (option [= value], ...) after a view's or a table's name: a bare option name turns a
// boolean option on (CREATE VIEW v WITH (security_invoker) AS ...). No option changes lineage.
#include "ostrel/lineage/parser/dialects/postgresql/grammar/custom_parser.hpp"

namespace ostrel::lineage::parser::dialects::postgresql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

sqlkit::Parsed CustomPostgresParser::parse_with_options(const sqlkit::PropertyArgs& args) {
  const int64_t start = token_index;
  const auto& sqlkit_with = PostgresParser::class_tables().property_parsers.at("WITH");
  sqlkit::Parsed options = try_parse([&] { return sqlkit_with(*this, args); });
  if (!options.empty() || !present(curr_token) || curr_token->token_type != TT::L_PAREN) {
    return options.empty() ? sqlkit_with(*this, args) : options;
  }
  retreat_to(start);
  return parse_wrapped_csv([&]() -> Expr* {
    Expr* name = parse_var(true);
    if (name == nullptr) return nullptr;
    if (!match_token(TT::EQ)) {
      return build(exp::Property,
                   {{key::this_, name}, {key::value, make(exp::Boolean, {{key::this_, true}})}});
    }
    Expr* value = parse_primary();
    if (value == nullptr) value = parse_var(true);
    return build(exp::Property, {{key::this_, name}, {key::value, value}});
  });
}

}  // namespace ostrel::lineage::parser::dialects::postgresql
