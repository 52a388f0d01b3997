#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "ostrel/util/text.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::tsql {
namespace {

using TT = sqlkit::TokenType;

// BEGIN TRAN[SACTION] and BEGIN DISTRIBUTED TRAN start a transaction, which no END closes.
bool starts_transaction(const sqlkit::Token* next) {
  return next != nullptr &&
         (upper_equals(next->text, "TRAN") || upper_equals(next->text, "TRANSACTION") ||
          upper_equals(next->text, "DISTRIBUTED"));
}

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

void append_tokens(std::string_view text, std::size_t offset, std::vector<sqlkit::Token> tokens,
                   std::vector<sqlkit::Token>& out) {
  const sqlkit::Tokenizer& tokenizer = sqlkit::Tokenizer::for_dialect("tsql");
  const std::set<TT>& commands = tokenizer.tables().commands;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::size_t rest = command_rest_offset(tokens, i, commands, text);
    if (rest != std::string_view::npos) {
      const std::string_view rest_text = text.substr(rest, tokens[i].text.size());
      append_tokens(rest_text, offset + rest, tokenizer.tokenize(rest_text), out);
      continue;
    }
    // The token read here keeps its own offsets: a rest after it is found by them.
    sqlkit::Token& token = out.emplace_back(std::move(tokens[i]));
    token.start += static_cast<int>(offset);
    token.end += static_cast<int>(offset);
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
  append_tokens(text, 0, tokens.read, out);
  return tokens;
}

std::vector<sqlkit::Token> statement_tokens(std::string_view text) {
  BatchTokens tokens = batch_tokens(text);
  return tokens.with_rests_read ? std::move(*tokens.with_rests_read) : std::move(tokens.read);
}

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

bool upper_equals(std::string_view word, std::string_view upper) {
  const bool ascii = std::all_of(word.begin(), word.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return text::upper(word) == upper;
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c =
        word[i] >= 'a' && word[i] <= 'z' ? static_cast<char>(word[i] - 'a' + 'A') : word[i];
    if (c != upper[i]) return false;
  }
  return true;
}

std::string strip(std::string_view s) {
  auto ascii_space = [](char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f');
  };
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && ascii_space(s[begin])) ++begin;
  while (end > begin && ascii_space(s[end - 1])) --end;
  const std::string_view inner = s.substr(begin, end - begin);
  // Unicode white space can only stand at an end that is not ASCII.
  if (!inner.empty() && (static_cast<unsigned char>(inner.front()) >= 0x80 ||
                         static_cast<unsigned char>(inner.back()) >= 0x80)) {
    return text::strip(inner);
  }
  return std::string(inner);
}

bool begins_line(const sqlkit::Token& token, const char* text) {
  return token.start > 0 && text[token.start - 1] == '\n';
}

}  // namespace ostrel::lineage::parser::tsql
