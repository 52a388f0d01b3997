#pragma once
// A PL/pgSQL routine's or DO block's body read once into a tree: the body's text is tokenized once
// and every statement parsed from its own tokens.
#include <string>
#include <string_view>
#include <vector>

#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::pgpl_body {

// The body, the text between its dollar quotes, as the Block of its outermost BEGIN ... END in
// `arena`: declarations as Declare and CursorDef, IF and CASE as IfBlock, LOOP and WHILE as
// WhileBlock, FOR over rows as ForLoop, EXCEPTION WHEN as Handler at the end of its block,
// assignments as PropertyEQ, FETCH as CursorFetch, RETURN as Return. Null where the body does not
// read as one block. Throws sqlkit::TokenError for text the tokenizer cannot read.
sqlkit::Expr* read_body(std::string_view body, const sqlkit::Dialect& dialect, sqlkit::Arena& arena,
                        std::vector<std::string>& diagnostics);

// The text between a dollar-quoted body's tags ($$ or $tag$), past a LANGUAGE clause before
// them; the text itself when it is not dollar-quoted.
std::string_view dollar_quoted_content(std::string_view quoted);

// The body's tree when the tree road reads it whole: it reads as one block whose statements
// parse, and holds only what the tree road reads so far (declared variables of plain types,
// assignments to them, queries, data changes and CALL, IF, CASE, LOOP, WHILE, nested blocks,
// handlers, RETURN and RETURN of a value). Null for any other body, which stays with the style
// parser.
sqlkit::Expr* read_on_tree_road(std::string_view body, const sqlkit::Dialect& dialect,
                                sqlkit::Arena& arena);

}  // namespace ostrel::lineage::parser::pgpl_body
