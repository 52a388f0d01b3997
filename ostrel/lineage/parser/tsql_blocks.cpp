/*
 * Turns T-SQL text into tokens and tracks how deep they sit in BEGIN ... END blocks. The tokenizer
 * may return the rest of a command as one string token; statement_tokens breaks that up, so
 * keywords inside it become visible. Callers feed the tokens to BlockNesting in text order, each
 * with its successor.
 */
#include "ostrel/lineage/parser/tsql_blocks.hpp"

#include <set>
#include <string>

#include "ostrel/util/text.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::_tsql {
namespace {

using TT = sqlkit::TokenType;

// BEGIN TRAN[SACTION] and BEGIN DISTRIBUTED TRAN start a transaction, which no END closes.
bool starts_transaction(const sqlkit::Token* next) {
  // A BEGIN at the very end of the text has no successor and counts as a block.
  if (next == nullptr) return false;
  const std::string word = text::upper(next->text);
  return word == "TRAN" || word == "TRANSACTION" || word == "DISTRIBUTED";
}

// The text token that holds the rest of a command statement, not a quoted literal.
bool is_command_rest(const sqlkit::Token& token, const sqlkit::Token& before,
                     const std::set<TT>& commands) {
  return token.token_type == TT::STRING && commands.contains(before.token_type);
}

void append_tokens(std::string_view text, std::size_t offset, std::vector<sqlkit::Token>& out) {
  const sqlkit::Tokenizer& tokenizer = sqlkit::Tokenizer::for_dialect("tsql");
  const std::set<TT>& commands = tokenizer.tables().commands;
  std::vector<sqlkit::Token> tokens = tokenizer.tokenize(text);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    sqlkit::Token& token = tokens[i];
    // The rest's offsets are not those of its text: find the text after the command word.
    const std::size_t rest =
        i > 0 && is_command_rest(token, tokens[i - 1], commands)
            ? text.find(token.text, static_cast<std::size_t>(tokens[i - 1].end) + 1)
            : std::string_view::npos;
    if (rest != std::string_view::npos && text[rest] != '\'') {
      // The nested call gets only the rest, so its offsets start at 0 again; adding offset + rest
      // maps them back to the full text. A rest that begins with a quote is kept as one token.
      append_tokens(text.substr(rest, token.text.size()), offset + rest, out);
      continue;
    }
    token.start += static_cast<int>(offset);
    token.end += static_cast<int>(offset);
    out.push_back(std::move(token));
  }
}

}  // namespace

std::vector<sqlkit::Token> statement_tokens(std::string_view text) {
  std::vector<sqlkit::Token> tokens;
  append_tokens(text, 0, tokens);
  return tokens;
}

// CASE and BEGIN share END, so both go on the stack, and only BEGIN counts as a block. For BEGIN
// CASE END END, open_blocks_ reads 1, 1, 1, 0: the first END closes the CASE. An END with nothing
// open is ignored.
void BlockNesting::feed(const sqlkit::Token& token, const sqlkit::Token* next) {
  switch (token.token_type) {
    case TT::BEGIN:
      if (starts_transaction(next)) return;
      openers_.push_back(true);
      ++open_blocks_;
      return;
    case TT::CASE:
      openers_.push_back(false);
      return;
    case TT::END:
      if (openers_.empty()) return;
      if (openers_.back()) --open_blocks_;
      openers_.pop_back();
      return;
    default:
      return;
  }
}

// `text` must be the buffer that the token's offsets refer to. The first token of the text and
// indented tokens give false.
bool begins_line(const sqlkit::Token& token, const char* text) {
  return token.start > 0 && text[token.start - 1] == '\n';
}

}  // namespace ostrel::lineage::parser::_tsql
