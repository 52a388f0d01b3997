#pragma once
// GENERATED { ALWAYS | BY DEFAULT [ON NULL] } AS IDENTITY (options): the sequence options of an
// identity column in any order and of any family (CACHE n, NOCACHE, OWNED BY, [NO] MINVALUE,
// ORDER, ...), which grammars read where sqlkit knows only its fixed order.
#include "sqlkit/parser/parser.hpp"

namespace ostrel::lineage::parser::dialects {

// Entered after GENERATED. The options say how the numbers are drawn, not where a value comes
// from, so none is kept. Null with nothing consumed when no such identity follows.
sqlkit::Expr* parse_identity_with_any_options(sqlkit::Parser& p);

}  // namespace ostrel::lineage::parser::dialects
