// Oracle clauses inside a call's parentheses that carry no column: the RETURNING / wrapper /
// error tails of JSON_QUERY and JSON_VALUE, VALIDATE_CONVERSION's type and format, the COST
// MODEL and USING lists of the model-scoring functions, TRANSLATE's character set and DEFAULT
// ... ON CONVERSION ERROR.
#include <algorithm>
#include <string_view>

#include "ostrel/lineage/parser/dialects/oracle/grammar/parser.hpp"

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

Expr* CustomOracleParser::parse_function_consume_rest(std::string_view name) {
  Exprs args = parse_function_args(false);
  // The tail is skipped up to the call's own closing parenthesis, past nested ones such as
  // RETURNING VARCHAR2(20).
  for (int depth = 0; present(curr_token); advance_cursor()) {
    if (curr_token->token_type == TT::L_PAREN) ++depth;
    if (curr_token->token_type == TT::R_PAREN && depth-- == 0) break;
  }
  return build(exp::Anonymous, {{key::this_, name}, {key::expressions, args}});
}

Expr* CustomOracleParser::parse_translate() {
  Exprs args = OracleParser::parse_function_args(false);
  if (args.size() == 1 && match_token(TT::USING)) {
    if (present(curr_token) && curr_token->token_type != TT::R_PAREN) advance_cursor();
    return build(exp::Anonymous, {{key::this_, "TRANSLATE"}, {key::expressions, args}});
  }
  const sqlkit::FunctionBuilder& translate = tables().functions.at("TRANSLATE");
  return translate.build(*this, translate.cls, args);
}

Exprs CustomOracleParser::parse_function_args(bool alias) {
  Exprs args = OracleParser::parse_function_args(alias);
  if (!present(curr_token) || curr_token->token_type == TT::R_PAREN) return args;

  auto append_csv = [&] {
    for (Expr* item : parse_csv([&] { return parse_lambda(alias); })) args.push_back(item);
  };

  if (is_word(curr_token, TT::VAR, "COST") && is_word(next_token, TT::VAR, "MODEL"))
    advance_cursor(2);

  while (present(curr_token) &&
         (curr_token->token_type == TT::USING ||
          (curr_token->token_type == TT::AND && next_token->token_type == TT::USING))) {
    if (curr_token->token_type == TT::AND) advance_cursor();
    advance_cursor();
    append_csv();
    match_token(TT::TEXT);
  }

  if (curr_token->token_type == TT::DEFAULT && is_on_conversion_error_ahead()) {
    advance_cursor();
    parse_conjunction();  // the default value carries no column of the call
    match_text_seq({"ON", "CONVERSION", "ERROR"});
    if (match_token(TT::COMMA)) append_csv();
  }
  return args;
}

bool CustomOracleParser::is_on_conversion_error_ahead() const {
  const int64_t end = std::min(token_index + kConversionErrorWindow, tokens_size);
  int depth = 0;
  for (int64_t i = token_index + 1; i < end; ++i) {
    const Token& token = token_list[static_cast<size_t>(i)];
    if (token.token_type == TT::L_PAREN) {
      ++depth;
    } else if (token.token_type == TT::R_PAREN) {
      if (depth == 0) return false;
      --depth;
    } else if (depth == 0) {
      if (token.token_type == TT::COMMA) return false;
      if (token.token_type == TT::ON && i + 2 < tokens_size &&
          sqlkit::UpperKey(token_list[static_cast<size_t>(i + 1)].text).view() == "CONVERSION" &&
          sqlkit::UpperKey(token_list[static_cast<size_t>(i + 2)].text).view() == "ERROR") {
        return true;
      }
    }
  }
  return false;
}

}  // namespace ostrel::lineage::parser::dialects::oracle
