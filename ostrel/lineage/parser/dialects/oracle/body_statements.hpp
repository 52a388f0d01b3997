#pragma once
// PL/SQL body statements that the grammar cannot read as they stand but whose SQL carries
// lineage: each is matched on a fragment's statement text and rewritten into what is read.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::oracle_text {

// EXECUTE IMMEDIATE 'sql' [USING ...]: the quoted statement, quotes undone; a statement built
// from variables or concatenations gives nothing.
std::optional<std::string> execute_immediate_sql(std::string_view statement);

// OPEN c FOR SELECT ...: the cursor declaration CURSOR c IS SELECT ... that it amounts to.
std::optional<std::string> open_for_cursor(std::string_view statement);

// RETURN expr: the expression; a bare RETURN gives an empty text.
std::optional<std::string> returned_expression(std::string_view statement);

}  // namespace ostrel::lineage::parser::oracle_text
