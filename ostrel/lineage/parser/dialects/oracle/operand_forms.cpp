/*
 * Rewrites substitution variables and the infix MOD operator in a statement before it is parsed.
 * The text is tokenized once, each token is tested together with its neighbours, and the output is
 * stitched from untouched stretches of the original text and the replacements, so spacing,
 * literals and comments between rewrites survive exactly. A token's end offset is inclusive,
 * whereas the copy position is one past it, hence the additions of one.
 */
#include "ostrel/lineage/parser/dialects/oracle/operand_forms.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "ostrel/lineage/parser/preprocess/text_probe.hpp"
#include "sqlkit/api/sqlkit.hpp"
#include "sqlkit/parser/parser.hpp"
#include "sqlkit/tokens/errors.hpp"

namespace ostrel::lineage::parser::oracle_text {
namespace {

using sqlkit::Token;
using TT = sqlkit::TokenType;

// Bytes from 0x80 up count, so that names in multi-byte encodings are accepted. The cast keeps
// isalnum defined where char is signed.
bool is_name_byte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool ends_operand(const Token& token) {
  return token.token_type == TT::VAR || token.token_type == TT::IDENTIFIER ||
         token.token_type == TT::NUMBER || token.token_type == TT::STRING ||
         token.token_type == TT::R_PAREN;
}

bool starts_operand(const Token& token) {
  return token.token_type == TT::VAR || token.token_type == TT::IDENTIFIER ||
         token.token_type == TT::NUMBER || token.token_type == TT::STRING ||
         token.token_type == TT::L_PAREN || token.token_type == TT::COLON ||
         token.token_type == TT::DASH || token.token_type == TT::PLUS;
}

// A rewrite of the tokens from tokens[i] on: `taken` tokens, up to `text_end` in the text, give
// way to `text` (after a ":" for a bind placeholder).
struct Rewrite {
  // Zero means that nothing is rewritten at this token.
  std::size_t taken = 0;
  std::size_t text_end = 0;
  bool bind = false;
  std::string_view text;
};

Rewrite rewrite_at(std::string_view statement, const std::vector<Token>& tokens, std::size_t i) {
  const Token& token = tokens[i];
  if (i + 1 >= tokens.size()) return {};
  const Token& next = tokens[i + 1];
  // Both neighbours must look like operands: in SELECT MOD(a, 2) the left one fails, and in a mod
  // FROM t the right one does.
  if (token.token_type == TT::VAR && i > 0 && sqlkit::UpperKey(token.text).view() == "MOD" &&
      ends_operand(tokens[i - 1]) && starts_operand(next)) {
    return {.taken = 1, .text_end = static_cast<std::size_t>(token.end) + 1, .text = "%"};
  }
  // The name must touch the ampersand, which leaves a & b alone, and must not begin with a digit,
  // so &1 stays as written.
  if ((token.token_type != TT::AMP && token.token_type != TT::DAMP) ||
      next.start != token.end + 1 || next.text.empty() || !is_name_byte(next.text.front()) ||
      std::isdigit(static_cast<unsigned char>(next.text.front())) != 0) {
    return {};
  }
  std::size_t text_end = static_cast<std::size_t>(next.end) + 1;
  if (text_end < statement.size() && statement[text_end] == '.') ++text_end;  // the terminator
  // In &&owner..t the first dot has just been skipped as the terminator; the second, followed by
  // t, marks a qualifier, so the result is owner.t and not :owner.t.
  const bool qualifies = text_end + 1 < statement.size() && statement[text_end] == '.' &&
                         is_name_byte(statement[text_end + 1]);
  static constexpr std::array kNameBefore = {TT::FROM, TT::JOIN, TT::INTO, TT::UPDATE, TT::TABLE};
  const bool name_expected =
      qualifies || (i > 0 && std::find(kNameBefore.begin(), kNameBefore.end(),
                                       tokens[i - 1].token_type) != kNameBefore.end());
  return {.taken = 2, .text_end = text_end, .bind = !name_expected, .text = next.text};
}

}  // namespace

std::string with_readable_operands(std::string_view statement) {
  if (statement.find('&') == std::string_view::npos &&
      !preprocess::may_contain_any_word(statement, {"mod"})) {
    return std::string(statement);
  }
  std::vector<Token> tokens;
  try {
    tokens = sqlkit::tokenize(statement, "oracle");
  } catch (const sqlkit::TokenError&) {
    return std::string(statement);
  }
  std::string out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Rewrite rewrite = rewrite_at(statement, tokens, i);
    if (rewrite.taken == 0) continue;
    out.append(statement.substr(copied, static_cast<std::size_t>(tokens[i].start) - copied));
    if (rewrite.bind) out.push_back(':');
    out.append(rewrite.text);
    copied = rewrite.text_end;
    i += rewrite.taken - 1;
  }
  // A rewrite ends past at least one character, so zero means that none took place.
  if (copied == 0) return std::string(statement);
  out.append(statement.substr(copied));
  return out;
}

}  // namespace ostrel::lineage::parser::oracle_text
