#pragma once
// The TABLESPACE clauses of PostgreSQL storage options, which the grammar cannot read.
#include <string>
#include <string_view>

namespace ostrel::lineage::parser::pg {

// `sql` without each " TABLESPACE name" clause that follows a table's, index's or materialized
// view's definition (after a closing parenthesis, USING INDEX, or the object's name in a
// CREATE). CREATE/ALTER/DROP TABLESPACE, SET TABLESPACE, columns named tablespace, literals,
// quoted identifiers and comments stay.
std::string drop_tablespace_clauses(std::string_view sql);

}  // namespace ostrel::lineage::parser::pg
