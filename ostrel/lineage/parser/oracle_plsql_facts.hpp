#pragma once
// Facts about PL/SQL units that the Oracle adapter hands to the resolver beside the statements:
// the variables the declaration sections declare and the routines the statements create.
#include <set>
#include <string>
#include <vector>

#include "ostrel/util/json.hpp"
#include "sqlkit/tree/expr.hpp"

namespace ostrel::lineage::parser::oracle_text {

// The lower-cased name of a type declaration that opens `fragment` (TYPE t_ids IS ...), or "".
std::string declared_type_name(const std::string& fragment);

// Lower-cased variable name -> "PLSQL" for each declaration (a name and a built-in type, or one
// of `user_types`) in the declaration sections that DECLARE and routine headers open and BEGIN
// closes. Empty when there is none.
Json extract_oracle_variables(const std::vector<std::string>& fragments,
                              const std::set<std::string>& user_types);

// One record {name, kind, parameters: [{name, direction, data_type}]} per CREATE PROCEDURE or
// FUNCTION among `statements`, in order.
Json extract_subprograms_from_ast(const std::vector<sqlkit::Expr*>& statements);

}  // namespace ostrel::lineage::parser::oracle_text
