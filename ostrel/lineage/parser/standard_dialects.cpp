/*
 * Holds the constant table that ties dialect names and their aliases to the parser dialect key
 * they borrow: kingbase, also known as kes, borrows postgres.
 */
#include "ostrel/lineage/parser/standard_dialects.hpp"

namespace ostrel::lineage::parser {

// The row count is part of the type the header declares, so a new row means changing 12 in both
// places.
const std::array<StandardDialect, 12> STANDARD_DIALECTS = {{
    {"postgres", "postgres", {"postgres", "postgresql", "pg", "opengauss"}},
    {"highgo", "postgres", {"highgo"}},
    {"kingbase", "postgres", {"kingbase", "kingbasees", "kes"}},
    {"oceanbase_oracle", "oracle", {"oceanbase_oracle"}},
    {"oscar", "postgres", {"oscar", "shentong"}},
    {"gbase", "mysql", {"gbase", "gbase8s", "gbase8a"}},
    {"starrocks", "starrocks", {"starrocks"}},
    {"clickhouse", "clickhouse", {"clickhouse", "ch"}},
    {"hive", "hive", {"hive", "hiveql"}},
    {"spark", "spark", {"spark", "sparksql", "databricks", "delta"}},
    {"presto", "presto", {"presto", "prestodb", "prestosql"}},
    {"trino", "trino", {"trino"}},
}};

}  // namespace ostrel::lineage::parser
