#pragma once
// T-SQL statements written without semicolons: a statement keyword that begins a line outside
// parentheses and blocks starts a new statement.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::cutting {

// The statements of a stripped batch, given its statement tokens (tsql::statement_tokens): a
// routine's body and a cursor's query run on to the next routine or cursor statement, the query
// of a WITH, of an INSERT and of a CREATE VIEW ... AS, a set operation's second query and a
// MERGE action stay with their statement. The whole batch when nothing cuts it.
// Where statements begin, as offsets into `text`, given the statement tokens of one stretch of
// it (offsets into `text` too): the cuts tsql_keyword_statements makes. The stretch's first
// statement is among them only when it begins a line (after a comment).
std::vector<std::size_t> tsql_keyword_starts(std::string_view text,
                                             std::span<const sqlkit::Token> tokens);

std::vector<std::string> tsql_keyword_statements(std::string_view stripped,
                                                 const std::vector<sqlkit::Token>& tokens);

}  // namespace ostrel::lineage::parser::cutting
