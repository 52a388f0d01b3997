#pragma once
// The T-SQL tokens the statement cutters read, with the rests of command words read as tokens.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/cutting/words.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::tsql {

using cutting::begins_line;
using cutting::strip;
using cutting::upper_equals;

// The T-SQL tokens of `text`. The tokenizer keeps what follows a command word (END after a
// semicolon, FETCH, ...) as one text token; that text is read as tokens too, so that the
// BEGIN CATCH after an END TRY still opens a block, with the lines and columns of the whole text
// (line 0 where a byte outside ASCII leaves them unknown). Throws sqlkit::TokenError.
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

}  // namespace ostrel::lineage::parser::tsql
