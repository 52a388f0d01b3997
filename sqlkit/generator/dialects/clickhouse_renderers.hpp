#pragma once
// ClickHouse's function-style TRANSFORMS entries.
#include "sqlkit/generator/tables.hpp"

namespace sqlkit::clickhouse_renderers {

void add_transforms(GeneratorTables& t);

}  // namespace sqlkit::clickhouse_renderers
