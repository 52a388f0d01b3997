#pragma once
// T-SQL's FUNCTIONS entries, for TSQLParser's tables and the grammars that extend them.
#include <string_view>

#include "sqlkit/parser/parser.hpp"

namespace sqlkit {

// `functions` with T-SQL's builders added or replaced.
FunctionTable tsql_functions(FunctionTable functions);

// exp.cast: `expression` cast to `type`, unless it is a cast to that type (or to one the generic
// generator names the same) already.
Expr* tsql_cast(Parser& p, Expr* expression, std::string_view type);

}  // namespace sqlkit
