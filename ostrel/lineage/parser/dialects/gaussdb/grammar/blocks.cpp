/*
 * Decides, token by token, where a PL/SQL block or loop ends. The levels opened so far live in the
 * scanner, so one scanner must be fed a run's tokens in order, with a span that also holds the
 * neighbours it looks at. Keywords are matched by text, not by token type.
 */
#include "ostrel/lineage/parser/dialects/gaussdb/grammar/blocks.hpp"

namespace ostrel::lineage::parser::dialects::gaussdb_blocks {
namespace {

using sqlkit::Token;
using TT = sqlkit::TokenType;

bool is_word_token(const Token& token) {
  return token.token_type != TT::STRING && token.token_type != TT::IDENTIFIER &&
         token.token_type != TT::SEMICOLON;
}

bool any_word(const Token& token, std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (is_word(token, word)) return true;
  }
  return false;
}

// Whether a heading at `i` has a body: IS or AS before the next semicolon.
bool heading_has_body(std::span<const Token> tokens, size_t i) {
  for (size_t j = i + 1; j < tokens.size() && tokens[j].token_type != TT::SEMICOLON; ++j) {
    if (any_word(tokens[j], {"IS", "AS"})) return true;
  }
  return false;
}

}  // namespace

bool is_word(const Token& token, std::string_view word) {
  if (!is_word_token(token) || token.text.size() != word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = token.text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != word[i]) return false;
  }
  return true;
}

bool BlockScanner::feed(std::span<const Token> tokens, size_t i, bool first) {
  const Token& token = tokens[i];
  const Token* prev = i > 0 ? &tokens[i - 1] : nullptr;
  if (is_word(token, "BEGIN")) {
    levels_.push_back(true);
    return false;
  }
  if (is_word(token, "CASE")) {
    // The END of END CASE has already closed the level; counting this CASE too would open one that
    // nothing closes.
    if (prev == nullptr || !is_word(*prev, "END")) levels_.push_back(false);
    return false;
  }
  if (any_word(token, {"PROCEDURE", "FUNCTION"})) {
    bool created = prev != nullptr && any_word(*prev, {"CREATE", "REPLACE", "END"});
    // In PROCEDURE p IS PROCEDURE q IS BEGIN END; BEGIN END; the heading of q adds 1, the END of q
    // takes it back, and the END of p reports the close.
    if (!first && !created && levels_.empty() && heading_has_body(tokens, i)) ++pending_bodies_;
    return false;
  }
  if (!is_word(token, "END")) return false;

  const Token* next = i + 1 < tokens.size() ? &tokens[i + 1] : nullptr;
  if (next != nullptr && any_word(*next, {"IF", "LOOP", "WHILE", "FOR"})) return false;
  // With no level open, an END still counts as closing a block.
  bool closes_block = true;
  if (!levels_.empty()) {
    closes_block = levels_.back();
    levels_.pop_back();
  }
  if (!closes_block || !levels_.empty()) return false;
  if (pending_bodies_ > 0) {
    --pending_bodies_;
    return false;
  }
  return true;
}

bool LoopScanner::feed(std::span<const Token> tokens, size_t i) {
  if (!is_word(tokens[i], "LOOP")) return false;
  if (i > 0 && is_word(tokens[i - 1], "END")) {
    --depth_;
    // The close is reported at LOOP, one token after its END; an END LOOP without an opener also
    // reports it.
    return depth_ <= 0;
  }
  ++depth_;
  return false;
}

}  // namespace ostrel::lineage::parser::dialects::gaussdb_blocks
