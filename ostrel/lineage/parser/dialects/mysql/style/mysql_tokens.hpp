#pragma once
// Token helpers shared by the MySQL style's scanners. Scanners read sqlkit's "mysql" tokens;
// offsets are bytes into the tokenized text.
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

// Three dots written as one "..." outside literals and comments.
bool has_placeholder(Tokens tokens);

}  // namespace ostrel::lineage::parser::styles::mysql
