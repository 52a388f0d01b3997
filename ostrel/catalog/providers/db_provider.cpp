/*
 * Answers table lookups by running one catalog statement per address and remembering the outcome.
 * A lookup refuses names with a NUL, then tries its cache, then has a fetch method choose the
 * statement and the matching reader by family_, and _execute runs it on a cursor of its own.
 * Failure travels back as an empty outer optional and "nothing found" as a filled one holding an
 * absent answer; the lookups cache only the second kind. The const methods change the two caches
 * and last_error_ without a lock.
 */
#include "ostrel/catalog/providers/db_provider.hpp"

#include <exception>
#include <utility>
#include <vector>

#include "ostrel/util/text.hpp"

namespace ostrel::catalog::providers {
namespace {

using lineage::ColumnMeta;
using lineage::ObjectType;

// For families with a single level above the table. With database "shop" and schema "sales" the
// database wins; with only "sales" given, that is used; with neither, the result is empty.
std::string_view first_non_empty(std::string_view a, std::string_view b) {
  return a.empty() ? b : a;
}

// A NUL ends the text where a driver reads it as a C string: "orders\0x" would be looked up as
// orders. No catalog holds such a name, so none is asked for.
bool holds_nul(std::string_view table, std::string_view schema, std::string_view database) {
  for (std::string_view part : {table, schema, database}) {
    // The search covers the view's full length, so a NUL in the middle or at the very end is found
    // as well.
    if (part.find('\0') != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

// family_ is worked out from the member dialect_, already lower-cased, and not from the parameter.
// This relies on dialect_ being declared before family_ in the class, because members are
// initialised in declaration order.
DatabaseMetadataProvider::DatabaseMetadataProvider(std::shared_ptr<CatalogConnection> connection,
                                                   std::string_view dialect)
    : conn_(std::move(connection)),
      dialect_(text::lower(dialect)),
      family_(catalog_family(dialect_)) {}

std::optional<std::vector<CatalogRow>> DatabaseMetadataProvider::_execute(
    const CatalogStatement& statement) const {
  // Declared outside the try block so that the code after the handlers can still close it when
  // execute or fetch_all throws.
  std::unique_ptr<CatalogCursor> cursor;
  try {
    cursor = conn_->cursor();
    cursor->execute(statement);
    std::vector<CatalogRow> rows = cursor->fetch_all();
    // Ownership leaves cursor before close() is called. If close() itself throws, cursor is
    // already null and the clean-up below does not close a second time; the rows are then dropped
    // and the statement counts as failed.
    auto open = std::move(cursor);
    open->close();
    // Reached only after a successful close, so a message stays until the next statement succeeds.
    // Lookups answered from a cache leave it as it is.
    last_error_.reset();
    return rows;
  } catch (const std::exception& error) {
    last_error_ = error.what();
  } catch (...) {
    last_error_ = "catalog statement failed";
  }
  // Null when the connection failed to hand out a cursor, or when the failure came from close().
  if (cursor) {
    try {
      cursor->close();
    } catch (...) {
      // The statement's own failure is the one worth reporting.
    }
  }
  return std::nullopt;
}

std::optional<ColumnList> DatabaseMetadataProvider::_fetch_columns(
    std::string_view table, std::string_view schema, std::string_view database) const {
  CatalogStatement statement;
  // Statement and reader must be chosen together, since a reader takes its values by position.
  // This default serves the last two families, which share one row shape.
  ColumnMeta (*reading)(const CatalogRow&) = parse_information_schema_row;
  switch (family_) {
    case CatalogFamily::SQLITE:
      statement = build_sqlite_col_query(table);
      reading = parse_sqlite_row;
      break;
    case CatalogFamily::ORACLE:
      statement = build_oracle_col_query(table, schema);
      reading = parse_oracle_row;
      break;
    case CatalogFamily::CLICKHOUSE:
      statement = build_clickhouse_col_query(table, first_non_empty(database, schema));
      reading = parse_clickhouse_row;
      break;
    case CatalogFamily::DB2:
      statement = build_db2_col_query(table, schema);
      reading = parse_db2_row;
      break;
    case CatalogFamily::SAPHANA:
      statement = build_hana_col_query(table, schema);
      reading = parse_hana_row;
      break;
    case CatalogFamily::TERADATA:
      statement = build_teradata_col_query(table, first_non_empty(database, schema));
      reading = parse_teradata_row;
      break;
    case CatalogFamily::MYSQL:
    case CatalogFamily::INFORMATION_SCHEMA:
      // MySQL differs only in the flag, which makes the builder treat a database given alone as
      // the schema.
      statement = build_information_schema_col_query(table, schema, database,
                                                     family_ == CatalogFamily::MYSQL);
      break;
  }
  auto rows = _execute(statement);
  if (!rows) return std::nullopt;
  // A filled optional around a null list: the statement worked and showed no columns, so the
  // caller may remember the table as absent.
  if (rows->empty()) return ColumnList();
  auto columns = std::make_shared<std::vector<ColumnMeta>>();
  columns->reserve(rows->size());
  // Readers run outside the handlers of _execute, so a row too short for its reader throws
  // OutOfRange to the caller and nothing is cached.
  for (const CatalogRow& row : *rows) columns->push_back(reading(row));
  return ColumnList(std::move(columns));
}

std::optional<std::optional<ObjectType>> DatabaseMetadataProvider::_fetch_object_type(
    std::string_view table, std::string_view schema, std::string_view database) const {
  CatalogStatement statement;
  // Serves the families that answer with words such as "VIEW"; ClickHouse answers with an engine
  // name and DB2 with a letter code, so these two bring their own reader.
  ObjectType (*reading)(std::string_view) = parse_object_type;
  switch (family_) {
    case CatalogFamily::SQLITE:
      statement = build_sqlite_type_query(table);
      break;
    case CatalogFamily::ORACLE:
      statement = build_oracle_type_query(table, schema);
      break;
    case CatalogFamily::CLICKHOUSE:
      statement = build_clickhouse_type_query(table, first_non_empty(database, schema));
      reading = parse_clickhouse_engine;
      break;
    case CatalogFamily::DB2:
      statement = build_db2_type_query(table, schema);
      reading = parse_db2_type;
      break;
    case CatalogFamily::SAPHANA:
      statement = build_hana_type_query(table, schema);
      break;
    case CatalogFamily::TERADATA:  // no dictionary statement of its own for object types
    case CatalogFamily::INFORMATION_SCHEMA:
      statement = build_information_schema_type_query(table, schema, database, false);
      break;
    case CatalogFamily::MYSQL:
      statement = build_information_schema_type_query(table, schema, database, true);
      break;
  }
  auto rows = _execute(statement);
  if (!rows) return std::nullopt;
  // Returning std::nullopt here would empty the outer optional and report a failure. The explicit
  // form fills the outer one and leaves the inner one empty, which means "no such object".
  if (rows->empty() || rows->front().empty())
    return std::make_optional<std::optional<ObjectType>>();
  const CatalogValue& first = rows->front().front();
  // Only the first row counts, and a null text is read as an empty one.
  return std::optional<ObjectType>(reading(first ? *first : std::string()));
}

ColumnList DatabaseMetadataProvider::get_columns(std::string_view table, std::string_view schema,
                                                 std::string_view database,
                                                 std::string_view /*datasource*/) const {
  if (holds_nul(table, schema, database)) return nullptr;
  // The key keeps the spelling of the caller. "orders" and "Orders" are two entries and two
  // statements, even for Oracle, where both bind "ORDERS".
  Key key{std::string(table), std::string(schema), std::string(database)};
  if (auto found = col_cache_.find(key); found != col_cache_.end()) return found->second;
  std::optional<ColumnList> fetched = _fetch_columns(table, schema, database);
  if (!fetched) return nullptr;
  // A null list is stored too, so an absent table costs one statement and not one per lookup.
  col_cache_.emplace(std::move(key), *fetched);
  return *fetched;
}

std::optional<ObjectType> DatabaseMetadataProvider::get_object_type(
    std::string_view table, std::string_view schema, std::string_view database,
    std::string_view /*datasource*/) const {
  if (holds_nul(table, schema, database)) return std::nullopt;
  Key key{std::string(table), std::string(schema), std::string(database)};
  if (auto found = type_cache_.find(key); found != type_cache_.end()) return found->second;
  auto fetched = _fetch_object_type(table, schema, database);
  if (!fetched) return std::nullopt;
  // Stores the inner optional, so "no such object" is remembered just like a type.
  type_cache_.emplace(std::move(key), *fetched);
  return *fetched;
}

std::optional<std::string> DatabaseMetadataProvider::get_view_definition(std::string_view,
                                                                         std::string_view,
                                                                         std::string_view,
                                                                         std::string_view) const {
  return std::nullopt;
}

}  // namespace ostrel::catalog::providers
