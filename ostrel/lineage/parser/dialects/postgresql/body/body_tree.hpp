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

}  // namespace ostrel::lineage::parser::pgpl_body
