#pragma once
// A PL/SQL unit read once into a tree: its header parsed as a CREATE, its body's statements each
// parsed from their own run of the script's tokens.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/dialects/oracle/body/unit_reader.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::plsql_body {

// The tokens of `text` as a PL/SQL body reads them: DECLARE, EXECUTE and the like are the block
// language's words, not commands whose rest is text. Throws sqlkit::TokenError for text the
// tokenizer cannot read.
std::vector<sqlkit::Token> body_tokens(std::string_view text, const sqlkit::Dialect& dialect);

// The unit as CREATEs whose expression is the Block of a body: declarations as Declare and
// CursorDef, IF, ELSIF, CASE and EXIT WHEN as IfBlock, loops as WhileBlock, assignments as
// PropertyEQ, FETCH as CursorFetch, RETURN as Return. A routine is one CREATE, a package body one
// per member (named pkg.member), an anonymous block a CREATE PROCEDURE named `anonymous_name`.
// Nothing where the unit holds a construct the tree road does not read or a statement the
// grammar reads only in part.
std::optional<std::vector<sqlkit::ParseResult>> unit_trees(std::string_view text,
                                                           std::span<const sqlkit::Token> tokens,
                                                           const Unit& unit,
                                                           const sqlkit::Dialect& dialect,
                                                           const std::string& anonymous_name);

}  // namespace ostrel::lineage::parser::plsql_body
