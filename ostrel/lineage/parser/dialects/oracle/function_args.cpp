// Oracle clauses inside a call's parentheses that carry no column: the RETURNING / wrapper /
// error tails of JSON_QUERY and JSON_VALUE, VALIDATE_CONVERSION's type and format, the COST
// MODEL and USING lists of the model-scoring functions, and DEFAULT ... ON CONVERSION ERROR.
#include <algorithm>
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/parser.hpp"

namespace ostrel::lineage::parser::dialects::oracle {
namespace {

namespace key = sqlkit::key;
namespace exp = sqlkit::exp;
using sqlkit::Expr;
using sqlkit::Exprs;
using sqlkit::Token;
using TT = sqlkit::TokenType;

bool is_word(const Token* token, TT type, std::string_view word) {
  return token->token_type == type && sqlkit::UpperKey(token->text).view() == word;
}

// ON must come within this many tokens after DEFAULT: room for a default of up to ten tokens.
constexpr int64_t kConversionErrorWindow = 12;

}  // namespace

Expr* CustomOracleParser::_parse_function_consume_rest(std::string_view name) {
  Exprs args = _parse_function_args(false);
  // The tail is skipped up to the call's own closing parenthesis, past nested ones such as
  // RETURNING VARCHAR2(20).
  for (int depth = 0; present(_curr); _advance()) {
    if (_curr->token_type == TT::L_PAREN) ++depth;
    if (_curr->token_type == TT::R_PAREN && depth-- == 0) break;
  }
  return build(exp::Anonymous, {{key::this_, name}, {key::expressions, args}});
}

Exprs CustomOracleParser::_parse_function_args(bool alias) {
  Exprs args = OracleParser::_parse_function_args(alias);
  if (!present(_curr) || _curr->token_type == TT::R_PAREN) return args;

  auto append_csv = [&] {
    for (Expr* item : _parse_csv([&] { return _parse_lambda(alias); })) args.push_back(item);
  };

  if (is_word(_curr, TT::VAR, "COST") && is_word(_next, TT::VAR, "MODEL")) _advance(2);

  while (present(_curr) && (_curr->token_type == TT::USING ||
                            (_curr->token_type == TT::AND && _next->token_type == TT::USING))) {
    if (_curr->token_type == TT::AND) _advance();
    _advance();
    append_csv();
    _match(TT::TEXT);
  }

  if (_curr->token_type == TT::DEFAULT && _is_on_conversion_error_ahead()) {
    _advance();
    _parse_conjunction();  // the default value carries no column of the call
    _match_text_seq({"ON", "CONVERSION", "ERROR"});
    if (_match(TT::COMMA)) append_csv();
  }
  return args;
}

bool CustomOracleParser::_is_on_conversion_error_ahead() const {
  const int64_t end = std::min(_index + kConversionErrorWindow, _tokens_size);
  int depth = 0;
  for (int64_t i = _index + 1; i < end; ++i) {
    const Token& token = _tokens[static_cast<size_t>(i)];
    if (token.token_type == TT::L_PAREN) {
      ++depth;
    } else if (token.token_type == TT::R_PAREN) {
      if (depth == 0) return false;
      --depth;
    } else if (depth == 0) {
      if (token.token_type == TT::COMMA) return false;
      if (token.token_type == TT::ON && i + 2 < _tokens_size &&
          sqlkit::UpperKey(_tokens[static_cast<size_t>(i + 1)].text).view() == "CONVERSION" &&
          sqlkit::UpperKey(_tokens[static_cast<size_t>(i + 2)].text).view() == "ERROR") {
        return true;
      }
    }
  }
  return false;
}

}  // namespace ostrel::lineage::parser::dialects::oracle
