// The CREATE entry: Oracle forms that sqlkit's Oracle grammar cannot read (or reads only into a
// Command) are told apart by looking ahead, without consuming anything; everything else goes to
// sqlkit. Routine headers are read here; the other forms have files of their own.
#include <string>

#include "ostrel/lineage/parser/dialects/oracle/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Token;
using TT = sqlkit::TokenType;

bool is_var_word(const Token& token, std::string_view word) {
  return token.token_type == TT::VAR && sqlkit::UpperKey(token.text).view() == word;
}

bool is_routine(TT type) { return type == TT::FUNCTION || type == TT::PROCEDURE; }

}  // namespace

Expr* CustomOracleParser::_parse_create() {
  const Token* start = _prev;
  const std::span<const Token> tokens = _tokens;
  const int64_t idx = _index;
  const auto n = static_cast<int64_t>(tokens.size());
  const bool has_curr = present(_curr);
  const bool or_replace = has_curr && _curr->token_type == TT::OR && present(_next) &&
                          _next->token_type == TT::REPLACE && idx + 2 < n;

  auto word_test = [&](std::string_view word) {
    return (has_curr && is_var_word(*_curr, word)) ||
           (or_replace && is_var_word(tokens[static_cast<size_t>(idx + 2)], word));
  };
  if (word_test("TYPE")) return _parse_create_type(start);
  if (word_test("DOMAIN")) return _parse_create_domain(start);

  const bool routine = (has_curr && is_routine(_curr->token_type)) ||
                       (or_replace && is_routine(tokens[static_cast<size_t>(idx + 2)].token_type));
  if (routine) return _parse_routine_header(start);

  if (_is_materialized_zonemap(tokens, idx)) return _parse_materialized_zonemap(start);
  if (_is_materialized_view(tokens, idx)) return _parse_materialized_view(start);
  if (_is_object_table(tokens, idx)) return _parse_object_table();
  return OracleParser::_parse_create();
}

Expr* CustomOracleParser::_parse_routine_header(const Token* start) {
  sqlkit::Value replace;
  if (start->token_type == TT::REPLACE || _match_pair(TT::OR, TT::REPLACE) ||
      _match_pair(TT::OR, TT::ALTER)) {
    replace = true;
  }
  if (!_match_set(tables_->creatables)) return _parse_as_command(start);
  const Token* creatable = _prev;
  Expr* this_ = _parse_user_defined_function(creatable->token_type);
  // A function's result type carries no lineage; without reading it the IS after it would be
  // left over.
  if (_match_text_seq("RETURN")) _parse_types();
  // The declarations and body after IS are not part of the header.
  _match(TT::IS);
  std::string kind = upper(creatable->text);
  const std::string* mapped = dialect().creatable_kind_mapping.get(kind);
  if (mapped != nullptr && !mapped->empty()) kind = *mapped;
  return build(exp::Create, {{key::this_, this_}, {key::kind, kind}, {key::replace, replace}});
}

}  // namespace ostrel::lineage::parser::dialects::oracle
