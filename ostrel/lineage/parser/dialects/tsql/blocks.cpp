#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"

#include <memory>
#include <set>
#include <string>

#include "ostrel/lineage/parser/blocks/token_span.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

using TT = sqlkit::TokenType;

// The text token that holds the rest of a command statement, not a quoted literal.
bool is_command_rest(const sqlkit::Token& token, const sqlkit::Token& before,
                     const std::set<TT>& commands) {
  return token.token_type == TT::STRING && commands.contains(before.token_type);
}

// The offset in `text` of the command rest at `i`, or npos when the token is none. The rest's
// own offsets are not those of its text: it is found after the command word. A rest that
// begins with a literal (PRINT 'step') is read too: the statements after it are its own.
std::size_t command_rest_offset(const std::vector<sqlkit::Token>& tokens, std::size_t i,
                                const std::set<TT>& commands, std::string_view text) {
  if (i == 0 || !is_command_rest(tokens[i], tokens[i - 1], commands)) {
    return std::string_view::npos;
  }
  return text.find(tokens[i].text, static_cast<std::size_t>(tokens[i - 1].end) + 1);
}

// T-SQL's tokenizer without command words. A command's rest is a statement read whole here: read
// again with them, a run of END words (END is one) would give one rest per END, each read anew.
const sqlkit::Tokenizer& rest_tokenizer() {
  static const sqlkit::Tokenizer tokenizer = [] {
    sqlkit::Tokenizer::Tables tables = sqlkit::Tokenizer::for_dialect("tsql").tables();
    tables.commands.clear();
    return sqlkit::Tokenizer(std::make_shared<const sqlkit::Tokenizer::Tables>(std::move(tables)));
  }();
  return tokenizer;
}

// Moves a token of a command's rest to `out`, its offsets counted from `offset`, where the rest
// begins, and its line and column from `place`, where the tokenizer stands there (line 0 where
// that is not known).
void append_rest_token(sqlkit::Token&& token, std::size_t offset,
                       const std::optional<blocks::TokenPlace>& place,
                       std::vector<sqlkit::Token>& out) {
  sqlkit::Token& moved = out.emplace_back(std::move(token));
  moved.start += static_cast<int>(offset);
  moved.end += static_cast<int>(offset);
  if (!place) {
    moved.line = 0;
    return;
  }
  if (moved.line == 1) moved.col += place->col - 1;
  moved.line += place->line - 1;
}

void append_tokens(std::string_view text, std::vector<sqlkit::Token> tokens,
                   std::vector<sqlkit::Token>& out) {
  const std::set<TT>& commands = sqlkit::Tokenizer::for_dialect("tsql").tables().commands;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::size_t rest = command_rest_offset(tokens, i, commands, text);
    if (rest == std::string_view::npos) {
      // The token read here keeps its own offsets: a rest after it is found by them.
      out.push_back(std::move(tokens[i]));
      continue;
    }
    const std::string_view rest_text = text.substr(rest, tokens[i].text.size());
    const std::optional<blocks::TokenPlace> place = blocks::place_after(text, tokens[i - 1], rest);
    for (sqlkit::Token& token : rest_tokenizer().tokenize(rest_text)) {
      append_rest_token(std::move(token), rest, place, out);
    }
  }
}

}  // namespace

BatchTokens batch_tokens(std::string_view text) {
  const sqlkit::Tokenizer& tokenizer = sqlkit::Tokenizer::for_dialect("tsql");
  const std::set<TT>& commands = tokenizer.tables().commands;
  BatchTokens tokens{.read = tokenizer.tokenize(text), .with_rests_read = std::nullopt};
  bool has_rest = false;
  for (std::size_t i = 0; i < tokens.read.size() && !has_rest; ++i) {
    // Only a text token can be a rest: most tokens are passed over here.
    has_rest = tokens.read[i].token_type == TT::STRING &&
               command_rest_offset(tokens.read, i, commands, text) != std::string_view::npos;
  }
  if (!has_rest) return tokens;
  std::vector<sqlkit::Token>& out = tokens.with_rests_read.emplace();
  out.reserve(tokens.read.size() + 16);
  append_tokens(text, tokens.read, out);
  return tokens;
}

std::vector<sqlkit::Token> statement_tokens(std::string_view text) {
  BatchTokens tokens = batch_tokens(text);
  return tokens.with_rests_read ? std::move(*tokens.with_rests_read) : std::move(tokens.read);
}

}  // namespace ostrel::lineage::parser::tsql
