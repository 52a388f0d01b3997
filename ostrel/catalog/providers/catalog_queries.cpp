/*
 * Builds the statements that read table and column metadata from each database family's system
 * catalog, and turns the returned rows into ColumnMeta and ObjectType values. Most builders hand
 * their relation and conditions to select_where, which binds the names as values; the SQLite ones
 * write their fixed text directly. Row readers take values by position, so the order of a
 * builder's selected columns and the indexes in its matching parser must change together.
 */
#include "ostrel/catalog/providers/catalog_queries.hpp"

#include <array>
#include <initializer_list>
#include <utility>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/text.hpp"

namespace ostrel::catalog::providers {
namespace {

using lineage::ColumnMeta;
using lineage::ObjectType;

// The column is copied into the SQL text while the value is bound, so column must stay a fixed
// name from this code and never come from a caller.
struct Condition {
  std::string_view column;
  std::string value;
};

// SELECT ... FROM ... WHERE first = ? [AND c = ?]...: the table condition always stands, the
// others only with a value.
CatalogStatement select_where(std::string_view selected, std::string_view relation,
                              std::initializer_list<Condition> conditions,
                              std::string_view order_by = "") {
  CatalogStatement statement;
  statement.sql = "SELECT ";
  statement.sql += selected;
  statement.sql += " FROM ";
  statement.sql += relation;
  bool first = true;
  for (const Condition& condition : conditions) {
    // Only the first condition may stand with an empty value. For Oracle's object type, table
    // "orders" without a schema gives "WHERE OBJECT_NAME = ?" with ORDERS bound; schema "sales"
    // adds " AND OWNER = ?" and binds SALES second.
    if (!first && condition.value.empty()) continue;
    statement.sql += first ? " WHERE " : " AND ";
    statement.sql += condition.column;
    statement.sql += " = ?";
    // Pushed in the same pass that writes the marker, which keeps values and markers in the same
    // order.
    statement.values.push_back(condition.value);
    first = false;
  }
  if (!order_by.empty()) {
    statement.sql += " ORDER BY ";
    statement.sql += order_by;
  }
  return statement;
}

std::string upper(std::string_view s) { return text::upper(s); }

// MySQL and MariaDB keep "def" in table_catalog; their databases are schemas.
std::array<Condition, 2> information_schema_scope(std::string_view schema,
                                                  std::string_view database, bool mysql) {
  // The schema wins over the database: schema "" with database "shop" compares table_schema with
  // "shop". The blank second condition only fills the array, and select_where drops it for its
  // empty value.
  if (mysql) return {{{"table_schema", std::string(schema.empty() ? database : schema)}, {"", ""}}};
  return {{{"table_schema", std::string(schema)}, {"table_catalog", std::string(database)}}};
}

// Checks the row against the full count its reader takes, not just this index, so a short row
// fails at the first value read. The result refers into row or to empty, so both must outlive its
// use.
const std::string& value_at(const CatalogRow& row, std::size_t index, std::size_t takes,
                            const std::string& empty) {
  if (row.size() < takes) {
    throw OutOfRange("catalog row has " + std::to_string(row.size()) + " values, " +
                     std::to_string(takes) + " are needed");
  }
  return row[index] ? *row[index] : empty;
}

// Not null, not empty and not zero.
bool is_set(const CatalogValue& value) { return value && !value->empty() && *value != "0"; }

ColumnMeta name_and_type(const CatalogRow& row, std::size_t name, std::size_t type,
                         std::size_t takes) {
  // A SQL NULL name or type reads as this empty text.
  static const std::string empty;
  ColumnMeta column;
  column.name = value_at(row, name, takes, empty);
  column.data_type = value_at(row, type, takes, empty);
  return column;
}

// Compares exactly, so callers pass text already in the case of the list.
bool among(std::string_view value, std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts) {
    if (value == t) return true;
  }
  return false;
}

ColumnMeta three_value_row(const CatalogRow& row,
                           std::initializer_list<std::string_view> not_null) {
  // Goes first because its length check of 3 is what makes reading row[2] below valid.
  ColumnMeta column = name_and_type(row, 0, 1, 3);
  // NULL or an unlisted text leaves the column nullable. With the list {"N"}, "n" is upper-cased
  // and gives false, while "Y" gives true.
  column.is_nullable = !(row[2] && among(upper(*row[2]), not_null));
  return column;
}

}  // namespace

// Names are compared whole, so "oceanbase_oracle" reads the Oracle views while "oceanbase" goes
// with MySQL. An upper-case name would match none and fall through to the information schema.
CatalogFamily catalog_family(std::string_view dialect) {
  if (dialect == "sqlite") return CatalogFamily::SQLITE;
  if (among(dialect, {"oracle", "dameng", "oceanbase_oracle"})) return CatalogFamily::ORACLE;
  if (dialect == "clickhouse") return CatalogFamily::CLICKHOUSE;
  if (dialect == "db2") return CatalogFamily::DB2;
  if (among(dialect, {"saphana", "hana"})) return CatalogFamily::SAPHANA;
  if (dialect == "teradata") return CatalogFamily::TERADATA;
  if (among(dialect, {"mysql", "mariadb", "doris", "starrocks", "gbase", "oceanbase"})) {
    return CatalogFamily::MYSQL;
  }
  return CatalogFamily::INFORMATION_SCHEMA;
}

// The mysql flag changes only the scope conditions; the selected columns are the same, so
// parse_information_schema_row reads both kinds.
CatalogStatement build_information_schema_col_query(std::string_view table, std::string_view schema,
                                                    std::string_view database, bool mysql) {
  auto [first, second] = information_schema_scope(schema, database, mysql);
  return select_where("column_name, data_type, is_nullable", "information_schema.columns",
                      {{"table_name", std::string(table)}, first, second}, "ordinal_position");
}

CatalogStatement build_information_schema_type_query(std::string_view table,
                                                     std::string_view schema,
                                                     std::string_view database, bool mysql) {
  auto [first, second] = information_schema_scope(schema, database, mysql);
  return select_where("table_type", "information_schema.tables",
                      {{"table_name", std::string(table)}, first, second});
}

// Oracle stores unquoted identifiers in upper case, so orders has to be looked up as ORDERS.
CatalogStatement build_oracle_col_query(std::string_view table, std::string_view schema) {
  return select_where("COLUMN_NAME, DATA_TYPE, NULLABLE", "ALL_TAB_COLUMNS",
                      {{"TABLE_NAME", upper(table)}, {"OWNER", upper(schema)}}, "COLUMN_ID");
}

CatalogStatement build_oracle_type_query(std::string_view table, std::string_view schema) {
  return select_where("OBJECT_TYPE", "ALL_OBJECTS",
                      {{"OBJECT_NAME", upper(table)}, {"OWNER", upper(schema)}});
}

// Scoped by database, as ClickHouse has no schema level. The third column is a key flag, not
// nullability, hence its own row reader.
CatalogStatement build_clickhouse_col_query(std::string_view table, std::string_view database) {
  return select_where("name, type, is_in_primary_key", "system.columns",
                      {{"table", std::string(table)}, {"database", std::string(database)}},
                      "position");
}

CatalogStatement build_clickhouse_type_query(std::string_view table, std::string_view database) {
  return select_where("engine", "system.tables",
                      {{"name", std::string(table)}, {"database", std::string(database)}});
}

// Db2 also folds unquoted names to upper case, so both values are converted before binding.
CatalogStatement build_db2_col_query(std::string_view table, std::string_view schema) {
  return select_where("COLNAME, TYPENAME, NULLS", "SYSCAT.COLUMNS",
                      {{"TABNAME", upper(table)}, {"TABSCHEMA", upper(schema)}}, "COLNO");
}

CatalogStatement build_db2_type_query(std::string_view table, std::string_view schema) {
  return select_where("TYPE", "SYSCAT.TABLES",
                      {{"TABNAME", upper(table)}, {"TABSCHEMA", upper(schema)}});
}

// Names are bound as given, without the upper-casing of the Oracle and Db2 builders, so they must
// already have the catalog's case.
CatalogStatement build_hana_col_query(std::string_view table, std::string_view schema) {
  return select_where("COLUMN_NAME, DATA_TYPE_NAME, IS_NULLABLE", "SYS.TABLE_COLUMNS",
                      {{"TABLE_NAME", std::string(table)}, {"SCHEMA_NAME", std::string(schema)}},
                      "POSITION");
}

CatalogStatement build_hana_type_query(std::string_view table, std::string_view schema) {
  return select_where("TABLE_TYPE", "SYS.TABLES",
                      {{"TABLE_NAME", std::string(table)}, {"SCHEMA_NAME", std::string(schema)}});
}

// The database takes the place a schema has in the Oracle and Db2 builders; the three selected
// values still fit three_value_row.
CatalogStatement build_teradata_col_query(std::string_view table, std::string_view database) {
  return select_where("ColumnName, ColumnType, Nullable", "DBC.ColumnsV",
                      {{"TableName", std::string(table)}, {"DatabaseName", std::string(database)}},
                      "ColumnId");
}

CatalogStatement build_sqlite_col_query(std::string_view table) {
  return {"SELECT * FROM pragma_table_info(?)", {std::string(table)}};
}

CatalogStatement build_sqlite_type_query(std::string_view table) {
  return {"SELECT type FROM sqlite_master WHERE name = ?", {std::string(table)}};
}

ColumnMeta parse_information_schema_row(const CatalogRow& row) {
  // Covers word, letter, digit and boolean spellings of "not nullable", since several databases
  // share this reader.
  return three_value_row(row, {"NO", "N", "0", "FALSE"});
}

ColumnMeta parse_oracle_row(const CatalogRow& row) { return three_value_row(row, {"N"}); }

ColumnMeta parse_db2_row(const CatalogRow& row) { return three_value_row(row, {"N"}); }

ColumnMeta parse_teradata_row(const CatalogRow& row) { return three_value_row(row, {"N"}); }

ColumnMeta parse_hana_row(const CatalogRow& row) {
  return three_value_row(row, {"FALSE", "0", "NO"});
}

// Sets no nullability, so is_nullable keeps ColumnMeta's default. A third value of "1" marks a
// primary key column; "0", empty or NULL does not.
ColumnMeta parse_clickhouse_row(const CatalogRow& row) {
  ColumnMeta column = name_and_type(row, 0, 1, 3);
  column.is_primary_key = is_set(row[2]);
  return column;
}

// pragma_table_info: cid, name, type, notnull, dflt_value, pk (its position in the key).
ColumnMeta parse_sqlite_row(const CatalogRow& row) {
  // Asks for all six values although it uses four, because the last one, pk, is at index 5.
  ColumnMeta column = name_and_type(row, 1, 2, 6);
  column.is_nullable = !is_set(row[3]);
  // In a composite key the second column has pk "2", so any position other than "0" counts, not
  // just "1".
  column.is_primary_key = is_set(row[5]);
  return column;
}

// VIEW is tested first, then MATERIAL within it: "BASE TABLE" gives TABLE, "view" gives VIEW and
// "MATERIALIZED VIEW" gives MATERIALIZED_VIEW. A text with MATERIAL but no VIEW is a TABLE.
ObjectType parse_object_type(std::string_view raw) {
  const std::string type = upper(raw);
  if (type.find("VIEW") == std::string::npos) return ObjectType::TABLE;
  return type.find("MATERIAL") != std::string::npos ? ObjectType::MATERIALIZED_VIEW
                                                    : ObjectType::VIEW;
}

// The search is case-sensitive, following ClickHouse's engine names: "MergeTree" gives TABLE,
// while "View" and "MaterializedView" both give VIEW.
ObjectType parse_clickhouse_engine(std::string_view engine) {
  return engine.find("View") != std::string_view::npos ? ObjectType::VIEW : ObjectType::TABLE;
}

// Only the one-letter code V, in either case, is a view here; every other code reads as TABLE.
ObjectType parse_db2_type(std::string_view type) {
  return upper(type) == "V" ? ObjectType::VIEW : ObjectType::TABLE;
}

}  // namespace ostrel::catalog::providers
