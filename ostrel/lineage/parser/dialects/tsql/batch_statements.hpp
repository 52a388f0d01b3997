#pragma once
// The statements of a T-SQL batch with their tokens, taken from the batch's tokens instead of
// reading each statement's text once more.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/tsql/blocks.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::tsql {

// A statement of a batch, with the tokens the tokenizer gives its text when they are known.
struct BatchStatement {
  std::string text;
  std::optional<std::vector<sqlkit::Token>> tokens;
};

// The statements of one batch as TSQLAdapter::split_batch_by_semicolons cuts them, each with
// its tokens where piece_tokens can take them from the batch's. Throws sqlkit::TokenError for
// unreadable text.
std::vector<BatchStatement> split_batch(std::string_view batch);
// The same for a stripped, non-empty batch whose tokens batch_tokens() has read.
std::vector<BatchStatement> split_batch(std::string_view stripped, BatchTokens batch_tokens);

// What tokenizing batch[begin, end) on its own gives, made from the batch's tokens
// [first, last) that lie in it (moved out of `tokens`): the same tokens with offsets, lines and
// columns counted from the piece. Nothing where reading the piece alone could read otherwise:
// a comment in or on it, a command word first in it, no semicolon token right before it, or a
// byte outside ASCII between that semicolon and the piece.
std::optional<std::vector<sqlkit::Token>> piece_tokens(std::string_view batch, std::size_t begin,
                                                       std::size_t end,
                                                       std::vector<sqlkit::Token>& tokens,
                                                       std::size_t first, std::size_t last);

}  // namespace ostrel::lineage::parser::tsql
