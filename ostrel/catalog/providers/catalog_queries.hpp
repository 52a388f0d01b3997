#pragma once
// The catalog statements and row readings of each database family. Every statement binds the
// names it compares.
#include <string>
#include <string_view>

#include "ostrel/catalog/providers/catalog_connection.hpp"
#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/lineage/models/table_metadata.hpp"

namespace ostrel::catalog::providers {

enum class CatalogFamily {
  SQLITE,
  ORACLE,
  CLICKHOUSE,
  DB2,
  SAPHANA,
  TERADATA,
  MYSQL,  // information schema, where a database is a table_schema
  INFORMATION_SCHEMA,
};

// The family of a lower-case dialect name; unknown names read the information schema.
CatalogFamily catalog_family(std::string_view dialect);

CatalogStatement build_information_schema_col_query(std::string_view table, std::string_view schema,
                                                    std::string_view database, bool mysql);
CatalogStatement build_information_schema_type_query(std::string_view table,
                                                     std::string_view schema,
                                                     std::string_view database, bool mysql);
CatalogStatement build_oracle_col_query(std::string_view table, std::string_view schema);
CatalogStatement build_oracle_type_query(std::string_view table, std::string_view schema);
CatalogStatement build_clickhouse_col_query(std::string_view table, std::string_view database);
CatalogStatement build_clickhouse_type_query(std::string_view table, std::string_view database);
CatalogStatement build_db2_col_query(std::string_view table, std::string_view schema);
CatalogStatement build_db2_type_query(std::string_view table, std::string_view schema);
CatalogStatement build_hana_col_query(std::string_view table, std::string_view schema);
CatalogStatement build_hana_type_query(std::string_view table, std::string_view schema);
CatalogStatement build_teradata_col_query(std::string_view table, std::string_view database);
CatalogStatement build_sqlite_col_query(std::string_view table);
CatalogStatement build_sqlite_type_query(std::string_view table);

// Row readings; a row shorter than the values a reading takes throws OutOfRange.
lineage::ColumnMeta parse_information_schema_row(const CatalogRow& row);
lineage::ColumnMeta parse_oracle_row(const CatalogRow& row);
lineage::ColumnMeta parse_db2_row(const CatalogRow& row);
lineage::ColumnMeta parse_teradata_row(const CatalogRow& row);
lineage::ColumnMeta parse_hana_row(const CatalogRow& row);
lineage::ColumnMeta parse_clickhouse_row(const CatalogRow& row);
lineage::ColumnMeta parse_sqlite_row(const CatalogRow& row);

// VIEW, MATERIALIZED_VIEW or TABLE from a catalog's type text.
lineage::ObjectType parse_object_type(std::string_view raw);
lineage::ObjectType parse_clickhouse_engine(std::string_view engine);
lineage::ObjectType parse_db2_type(std::string_view type);

}  // namespace ostrel::catalog::providers
