#pragma once
// Which statements may fail to parse without a warning: those whose kind cannot write or define
// a table, view, column, routine or variable, so that nothing of the lineage is lost with them.
#include <string_view>

namespace ostrel::lineage::parser {

// Whether the statement `statement` opens is one whose failed parse is no loss to the lineage:
// a command the grammars read on purpose only in part (SET, DECLARE, IF, FETCH, ...) or a kind
// that cannot write or define a table, view, column, routine or variable (GRANT, DROP, ALTER
// ROLE, CREATE INDEX, ...). A kind that is not known is not quiet. Leading comments are skipped.
bool is_quiet_statement(std::string_view statement);

}  // namespace ostrel::lineage::parser
