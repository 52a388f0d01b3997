#pragma once
// T-SQL statements written without semicolons: a statement keyword that begins a line outside
// parentheses and blocks starts a new statement.
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/tokens/token.hpp"

namespace ostrel::lineage::parser::cutting {

// The statements of a stripped batch, given its statement tokens (tsql::statement_tokens): a
// routine's body and a cursor's query run on to the next routine or cursor statement, the query
// of a WITH, of an INSERT and of a CREATE VIEW ... AS, a set operation's second query and a
// MERGE action stay with their statement. The whole batch when nothing cuts it.
std::vector<std::string> tsql_keyword_statements(std::string_view stripped,
                                                 const std::vector<sqlkit::Token>& tokens);

}  // namespace ostrel::lineage::parser::cutting
