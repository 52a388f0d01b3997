/*
 * Defines the database kinds a registered source can have and gives each a text value through the
 * lineage EnumTraits template. Text is turned back into an enumerator by the shared lineage
 * helper, so this table is the one place where the spellings are kept.
 */
#pragma once
// The kinds of database a data source connects to.
#include <string_view>

#include "ostrel/catalog/models/enum_support.hpp"

namespace ostrel::catalog {

enum class DataSourceType {
  MYSQL,
  POSTGRESQL,
  SQLITE,
  CLICKHOUSE,
  BIGQUERY,
  SNOWFLAKE,
  ORACLE,
  TSQL,
  DB2,
  INFORMIX,
  SAPHANA,
  REDSHIFT,
  HIVE,
  SPARK,
  PRESTO,
  TRINO,
  DORIS,
  STARROCKS,
  TERADATA,
  DAMENG,
  GAUSSDB,
  HIGHGO,
  KINGBASE,
  OSCAR,
  GBASE,
  OCEANBASE,
  OCEANBASE_ORACLE,
  DUCKDB,
  SYBASE,
};

}  // namespace ostrel::catalog

namespace ostrel::lineage {

template <>
struct EnumTraits<catalog::DataSourceType> {
  static constexpr std::string_view name = "DataSourceType";
  // The value is the lower-case enumerator name with one exception: POSTGRESQL is written
  // "postgres". Code that lower-cases the name instead of using this table would get that one
  // wrong. Rows follow the enumerator order, and the count of 29 must grow with the enum.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 29> members{{
      {"MYSQL", "mysql"},
      {"POSTGRESQL", "postgres"},
      {"SQLITE", "sqlite"},
      {"CLICKHOUSE", "clickhouse"},
      {"BIGQUERY", "bigquery"},
      {"SNOWFLAKE", "snowflake"},
      {"ORACLE", "oracle"},
      {"TSQL", "tsql"},
      {"DB2", "db2"},
      {"INFORMIX", "informix"},
      {"SAPHANA", "saphana"},
      {"REDSHIFT", "redshift"},
      {"HIVE", "hive"},
      {"SPARK", "spark"},
      {"PRESTO", "presto"},
      {"TRINO", "trino"},
      {"DORIS", "doris"},
      {"STARROCKS", "starrocks"},
      {"TERADATA", "teradata"},
      {"DAMENG", "dameng"},
      {"GAUSSDB", "gaussdb"},
      {"HIGHGO", "highgo"},
      {"KINGBASE", "kingbase"},
      {"OSCAR", "oscar"},
      {"GBASE", "gbase"},
      {"OCEANBASE", "oceanbase"},
      {"OCEANBASE_ORACLE", "oceanbase_oracle"},
      {"DUCKDB", "duckdb"},
      {"SYBASE", "sybase"},
  }};
};

}  // namespace ostrel::lineage

namespace ostrel::catalog {

inline DataSourceType data_source_type_from_string(std::string_view text) {
  return lineage::detail::enum_from_string<DataSourceType>(text);
}

}  // namespace ostrel::catalog
