#pragma once
// The PostgreSQL tokens the block finders walk, and the name and parameter-list readers that the
// routine header finders share.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::styles::pgpl {

using Tokens = std::vector<sqlkit::Token>;
using TT = sqlkit::TokenType;

// The tokens of `sql` in "postgres", or none when the tokenizer rejects the text.
std::optional<Tokens> pg_tokens(std::string_view sql);

bool upper_text_is(const sqlkit::Token& token, std::string_view upper_word);

// Schema-qualified name read from `k` on: VAR parts joined across DOT tokens, lower-cased;
// other tokens passed over until "(" or ";". `k` ends at the token after the name.
std::string read_routine_name(const Tokens& tokens, std::size_t& k);

// The texts inside the parameter list's outer parentheses joined by blanks, when `k` stands on
// "("; `k` ends past the closing parenthesis.
std::string read_param_text(const Tokens& tokens, std::size_t& k);

struct RoutineHeader;

// The block finders over tokens already read, so that a driver tokenizes its script once.
std::vector<RoutineHeader> find_proc_headers(const Tokens& tokens);
std::vector<RoutineHeader> find_begin_end_bodies(std::string_view sql, const Tokens& tokens);
std::vector<RoutineHeader> find_do_blocks(const Tokens& tokens);
std::vector<RoutineHeader> find_control_blocks(std::string_view sql, const Tokens& tokens);

}  // namespace ostrel::lineage::parser::styles::pgpl
