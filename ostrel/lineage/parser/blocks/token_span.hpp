#pragma once
// Statements parsed from the tokens of the text that holds them, read once: a statement's run of
// tokens is handed to the grammar as the tokenizer would read the statement's text alone.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/token.hpp"
#include "sqlkit/tokens/tokenizer.hpp"

namespace ostrel::lineage::parser::blocks {

// The tokenizer's line and column.
struct TokenPlace {
  int line = 1;
  int col = 1;
};

// Where the tokenizer's line and column stand on reaching `begin` after the token `before` of
// `text`: each move past a character counts a line when that character is a line feed, or a
// carriage return not followed by one, and a column otherwise. Nothing for a byte outside ASCII.
std::optional<TokenPlace> place_after(std::string_view text, const sqlkit::Token& before,
                                      std::size_t begin);

// The tokens [first, last) of `tokens` (read from `text` by a tokenizer of `tables`) as reading
// the text from the start of the first to the end of the last alone gives them: offsets, lines
// and columns counted from that start, no comments of the text around. Nothing where reading it
// alone could read otherwise: a comment in it, a command word first in it or after a command
// prefix, a token outside it or of no known line (0), or a byte outside ASCII between the
// token before and it.
std::optional<std::vector<sqlkit::Token>> tokens_read_alone(
    std::string_view text, std::span<const sqlkit::Token> tokens, std::size_t first,
    std::size_t last, const sqlkit::Tokenizer::Tables& tables);

}  // namespace ostrel::lineage::parser::blocks
