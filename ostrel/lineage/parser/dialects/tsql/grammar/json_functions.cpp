// JSON_VALUE(doc, path RETURNING type), JSON_QUERY(doc, path WITH [CONDITIONAL | UNCONDITIONAL]
// [ARRAY] WRAPPER), JSON_ARRAY(a, b {NULL | ABSENT} ON NULL [RETURNING json]) and
// JSON_ARRAYAGG(a ... RETURNING json): the clauses only shape the value returned, so the call is
// read as it is without them.
#include <string>
#include <string_view>

#include "ostrel/lineage/parser/dialects/tsql/grammar/parser.hpp"

namespace ostrel::lineage::parser::dialects::tsql {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using TT = sqlkit::TokenType;

}  // namespace

Expr* CustomTSQLParser::parse_json_call(std::string_view name) {
  if (name == "JSON_ARRAYAGG") {
    Expr* aggregate = TSQLParser::class_tables().function_parsers.at("JSON_ARRAYAGG")(*this);
    if (match_token(TT::RETURNING)) parse_types();
    return aggregate;
  }
  // NULL ON NULL ends the values: the NULL is no value of its own.
  Exprs args = parse_csv([&]() -> Expr* {
    if (present(curr_token) && present(next_token) && next_token->token_type == TT::ON &&
        (curr_token->token_type == TT::NULL_ || upper(curr_token->text) == "ABSENT")) {
      return nullptr;
    }
    return parse_bitwise();
  });
  if (match_texts({"NULL", "ABSENT"})) match_text_seq({"ON", "NULL"});
  if (match_token(TT::RETURNING)) parse_types();
  if (match_token(TT::WITH)) {
    match_texts({"CONDITIONAL", "UNCONDITIONAL"});
    match_text_seq("ARRAY");
    match_text_seq("WRAPPER");
  }
  // The call sqlkit builds of these arguments, as without the clauses.
  const auto builder = tables().functions.find(name);
  if (builder == tables().functions.end() || !builder->second) {
    return build(exp::Anonymous, {{key::this_, std::string(name)}, {key::expressions, args}});
  }
  return builder->second.build(*this, builder->second.cls, args);
}

}  // namespace ostrel::lineage::parser::dialects::tsql
