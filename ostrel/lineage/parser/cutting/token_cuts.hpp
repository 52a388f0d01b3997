#pragma once
// Where the statements of a token stream end: the semicolon tokens outside the blocks that the
// block words of a language open, in one pass.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/mysql/style/mysql_tokens.hpp"
#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::cutting {

// The words that open and close blocks whose semicolons cut nothing.
enum class BlockWords {
  // T-SQL: BEGIN ... END, with CASE ... END and BEGIN TRANSACTION moving no block depth.
  tsql,
  // MySQL routine bodies: BEGIN, LOOP, WHILE, CASE and statement IF and REPEAT up to their END
  // (END IF and its kin one close), outside parentheses; a handler's one-statement action stays
  // with its DECLARE ... HANDLER.
  mysql,
};

// The indexes of the semicolon tokens of `tokens` that end a statement.
std::vector<std::size_t> statement_ends(std::span<const sqlkit::Token> tokens,
                                        BlockWords block_words);

// The statements of a MySQL routine body, read on its mysql tokens: each stripped, without its
// semicolon, empty ones dropped.
std::vector<std::string> mysql_body_statements(std::string_view body);
// The same statements as stretches of `body`, stepping over its plain blocks whole.
std::vector<styles::mysql::Stretch> mysql_body_statements(const styles::mysql::Stretch& body);

}  // namespace ostrel::lineage::parser::cutting
