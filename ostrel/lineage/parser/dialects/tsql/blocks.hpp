#pragma once
// Block nesting of a T-SQL token stream for the statement splitters: BEGIN ... END blocks, with
// CASE ... END and BEGIN TRANSACTION kept apart so that neither moves the block depth.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::tsql {

class BlockNesting {
 public:
  // Takes one token in text order; `next` is the token after it, or null at the end.
  void feed(const sqlkit::Token& token, const sqlkit::Token* next);
  // Whether the last token fed stands inside a BEGIN ... END block.
  bool inside_block() const { return open_blocks_ > 0; }

 private:
  std::vector<bool> openers_;  // true: BEGIN, false: CASE
  std::size_t open_blocks_ = 0;
};

// The T-SQL tokens of `text`. The tokenizer keeps what follows a command word (END after a
// semicolon, FETCH, ...) as one text token; that text is read as tokens too, so that the
// BEGIN CATCH after an END TRY still opens a block. Throws sqlkit::TokenError.
std::vector<sqlkit::Token> statement_tokens(std::string_view text);

// The tokenizer's tokens of a batch, and its statement_tokens where they differ.
struct BatchTokens {
  std::vector<sqlkit::Token> read;
  std::optional<std::vector<sqlkit::Token>> with_rests_read;
  const std::vector<sqlkit::Token>& statement_tokens() const {
    return with_rests_read ? *with_rests_read : read;
  }
};
BatchTokens batch_tokens(std::string_view text);

// Whether `word`, upper-cased, is `upper` (an upper-case ASCII word). ASCII words are compared
// without the full case mapping, which only non-ASCII letters need.
bool upper_equals(std::string_view word, std::string_view upper);

// text::strip, quicker on texts whose ends are ASCII.
std::string strip(std::string_view s);

// Whether the token begins a line of `text`: a line feed stands right before it.
bool begins_line(const sqlkit::Token& token, const char* text);

}  // namespace ostrel::lineage::parser::tsql
