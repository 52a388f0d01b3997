#pragma once
// Tree rewrites T-SQL's renderers make before rendering (the reference's helpers and
// transforms they use).
#include <string_view>

#include "sqlkit/dialect_settings/text_map.hpp"
#include "sqlkit/generator/generator.hpp"

namespace sqlkit::tsql_gen {

// exp.cast: `expression` cast to `type`, or `expression` itself when it is a cast to that type
// already, or to one `type_mapping` (null: the generic generator's) names the same.
Expr* cast_unless_same(Generator& g, Expr* expression, std::string_view type,
                       const TextMap* type_mapping);

// ts_or_ds_add_cast: the added-to value cast to the return type (through TIMESTAMP for DATE).
void ts_or_ds_add_cast(Generator& g, Expr* ts_or_ds_add);

// A CTE or subquery aliased without column names gets a name for each unnamed output column.
Expr* qualify_derived_table_outputs(Generator& g, Expr* expression);

}  // namespace sqlkit::tsql_gen
