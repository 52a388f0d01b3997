#pragma once
// A compound statement of the SQL/PSM shape read once into a tree: its text is tokenized once and
// every statement parsed from its own tokens.
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/parser/psm/body_reader.hpp"
#include "sqlkit/api/sqlkit.hpp"

namespace ostrel::lineage::parser::psm {

// The compound statement `[label:] BEGIN ... END [label]` as a Block in `arena`: DECLARE of
// variables as Declare, of cursors as CursorDef, of handlers as Handler (what it catches, and the
// statement it runs as its body); IF and CASE as IfBlock, LOOP, WHILE and REPEAT as WhileBlock,
// FETCH as CursorFetch, RETURN as Return; the other statements as the grammar reads them. Null
// where the text does not read as one compound statement. Throws sqlkit::TokenError for text the
// tokenizer cannot read.
sqlkit::Expr* read_compound(std::string_view compound, const sqlkit::Dialect& grammar,
                            const PsmDialect& dialect, sqlkit::Arena& arena,
                            std::vector<std::string>& diagnostics);

// Whether read_compound reads the text into a tree and every statement of it without a fault.
bool reads_compound(std::string_view compound, const sqlkit::Dialect& grammar,
                    const PsmDialect& dialect);

}  // namespace ostrel::lineage::parser::psm
