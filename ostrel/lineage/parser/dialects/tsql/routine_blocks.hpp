#pragma once
// A T-SQL routine whose body nests control flow (IF ... ELSE, WHILE, BEGIN TRY ... END TRY
// BEGIN CATCH ... END CATCH, inner BEGIN ... END blocks). The grammar reads a body only as one
// flat run of statements, so such a body is read here into its blocks and each statement and
// condition is parsed on its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/tsql/dynamic_sql.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::tsql {

// The routine's CREATE statement with its body as blocks (Block, IfBlock, WhileBlock around the
// statements), or nothing when `statement` is no routine or its body has no nested control flow.
// Diagnostics of the grammar go to `diagnostics`. Throws sqlkit::TokenError for unreadable text.
// The statements of a text that begins with IF, WHILE or a BEGIN ... END block (outside any
// routine), with the blocks as above; nothing for any other text. `dynamic_texts` holds the
// texts of the batch's variables, and what the blocks assign.
std::optional<sqlkit::ParseResult> parse_control_flow(std::string_view statement,
                                                      const sqlkit::Dialect& dialect,
                                                      std::vector<std::string>& diagnostics,
                                                      DynamicSqlTexts& dynamic_texts);

std::optional<sqlkit::ParseResult> parse_routine_blocks(std::string_view statement,
                                                        const sqlkit::Dialect& dialect,
                                                        std::vector<std::string>& diagnostics);

}  // namespace ostrel::lineage::parser::tsql
