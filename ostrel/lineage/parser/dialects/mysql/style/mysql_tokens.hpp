#pragma once
// Token helpers shared by the MySQL style's scanners. Scanners read sqlkit's "mysql" tokens;
// offsets are bytes into the tokenized text.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::styles::mysql {

using Tokens = std::span<const sqlkit::Token>;

std::vector<sqlkit::Token> tokenize(std::string_view text);

// A string literal or a quoted identifier: its content is data, never a keyword.
bool is_quoted(const sqlkit::Token& token);
// The keyword of a token: its text upper-cased; empty for quoted tokens and empty texts.
std::string word(const sqlkit::Token& token);
bool is_word(const sqlkit::Token& token, std::string_view keyword);
// A plain or quoted name, or a dot between name parts.
bool is_name_piece(const sqlkit::Token& token);

// Whether the token at `i` begins a statement: first of the text, or after ";", a label's ":",
// or a word that opens a statement list (THEN, ELSE, DO, BEGIN, LOOP, REPEAT).
bool at_statement_start(Tokens tokens, std::size_t i);
// Whether the block word at `i` opens a block closed by END. IF and REPEAT do only as
// statements (not IF EXISTS, IF(...) or REPEAT(...)); BEGIN (not BEGIN TRANSACTION / WORK),
// LOOP, WHILE and CASE always do.
bool opens_block(Tokens tokens, std::size_t i);
// END, also as the one word "END$$" that a DELIMITER $$ script ends its routine with.
bool is_block_end(const sqlkit::Token& token);
// The offset just past the word END of such a token (its "$$" stays in the text), or past any
// other token (the label after a labelled body's END).
int past_end_word(const sqlkit::Token& token);
// END followed by IF, CASE, LOOP, WHILE or REPEAT.
bool has_close_companion(Tokens tokens, std::size_t i);

// The dotted name from `i` (name, then ". name" pieces), joined, back-quotes removed at both ends.
std::string dotted_name(Tokens tokens, std::size_t i);
// The index just after that name.
std::size_t dotted_name_end(Tokens tokens, std::size_t i);

// `text` trimmed, with every trailing ";" removed.
std::string strip_statement(std::string_view text);

// The tokens lying wholly inside the bytes [from, to) of the tokenized text.
Tokens tokens_within(Tokens tokens, int from, int to);

// For each token that opens a block, the index of the END closing it, where every token between
// reads the same in any stretch holding both: no parenthesis closing below the opener's depth,
// every block word at that depth, no HANDLER. Other tokens hold npos.
std::vector<std::size_t> plain_block_ends(Tokens tokens);

// A stretch of a text tokenized once: `tokens` are read as if the stretch were tokenized alone;
// their offsets point into `text`, and `base` is the index of the first in the whole stream
// whose plain_block_ends are `block_ends` (none: every token is stepped over).
struct Stretch {
  std::string_view text;
  Tokens tokens;
  std::size_t base = 0;
  std::span<const std::size_t> block_ends{};
  // The stretch's bytes in `text`, trimmed.
  std::size_t from = 0;
  std::size_t to = 0;

  std::string_view view() const { return text.substr(from, to - from); }
  // The tokens [first, last) with the trimmed bytes [from, to).
  Stretch sub(std::size_t first, std::size_t last, std::size_t begin, std::size_t end) const;
  // The END closing the block opened at `i`, when the walk may step straight to it.
  std::optional<std::size_t> block_end(std::size_t i) const;
};

// A whole text read as a stretch on its own tokens, without block ends.
Stretch whole_stretch(std::string_view text, Tokens tokens);

// Three dots written as one "..." outside literals and comments.
bool has_placeholder(Tokens tokens);

}  // namespace ostrel::lineage::parser::styles::mysql
