#pragma once
// Dynamic SQL of a literal: EXEC sp_executesql N'...' and EXEC ('...') run the literal's
// statements, which are read like those of EXECUTE IMMEDIATE.
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::tsql {

// The statements the literal of a dynamic EXEC holds, its quotes undone; nothing for any other
// statement, and for a text built at run time (a variable, a concatenation).
std::optional<std::string> dynamic_sql_text(std::string_view statement);

}  // namespace ostrel::lineage::parser::tsql
