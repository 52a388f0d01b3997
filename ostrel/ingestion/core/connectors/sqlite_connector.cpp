// SQLite: one file is the database "main"; its tables, views, columns, keys, indexes and triggers
// come from sqlite_master and the table-valued pragmas, every name bound.
#include <map>

#include "ostrel/ingestion/core/connectors/connections.hpp"
#include "ostrel/ingestion/core/connectors/connector.hpp"
#include "ostrel/ingestion/core/connectors/local_database_path.hpp"

namespace ostrel::ingestion::core {
namespace {

constexpr const char* kDatabase = "main";

// The schema is left at its default, since objects here sit directly under the database.
ObjectPath path_of(const std::string& name) { return {.database = kDatabase, .name = name}; }

// Reads the columns in declared order and works for views as well as tables. It throws when SQLite
// cannot resolve a view's query, which read_sqlite relies on to skip that view.
std::vector<ColumnSpec> columns_of(CatalogConnection& db, const std::string& table) {
  std::vector<ColumnSpec> columns;
  for (const CatalogRow& row : query_rows(
           db,
           "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid",
           {table})) {
    // pk is 0 outside the primary key and otherwise the column's place in it, so the second column
    // of a key has 2 and still counts. Such a column is reported as not nullable even when its
    // notnull flag is 0.
    const bool primary = text_of(row, 4) != "0" && !text_of(row, 4).empty();
    columns.push_back({.name = text_of(row, 0),
                       .data_type = text_of(row, 1),
                       .is_nullable = text_of(row, 2) == "0" && !primary,
                       .default_value = row.size() > 3 ? row[3] : std::nullopt,
                       .is_primary_key = primary});
  }
  return columns;
}

// Adds a table's primary and foreign keys under names built here, such as pk_orders and
// fk_orders_0, because the queries return no constraint names.
void read_keys(CatalogConnection& db, const std::string& table, HarvestBuilder& builder) {
  std::vector<std::string> primary;
  // Sorting by pk gives key order, not column order: PRIMARY KEY (b, a) yields b, then a, wherever
  // they stand in the table.
  for (const CatalogRow& row :
       query_rows(db, "SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk", {table})) {
    primary.push_back(text_of(row, 0));
  }
  if (!primary.empty()) {
    builder.add_constraint(path_of(table), "pk_" + table, catalog::ConstraintType::PRIMARY_KEY,
                           primary);
  }
  // One foreign key per id, its columns in sequence order.
  std::map<std::string,
           std::pair<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>>>
      foreign;
  for (const CatalogRow& row : query_rows(db,
                                          "SELECT id, \"table\", \"from\", \"to\" FROM "
                                          "pragma_foreign_key_list(?) ORDER BY id, seq",
                                          {table})) {
    // The entry's first part is the referenced table; the second holds the local columns and the
    // referenced columns. Both lists grow together, one pair per row, so equal positions belong
    // together.
    auto& entry = foreign[text_of(row, 0)];
    entry.first = text_of(row, 1);
    entry.second.first.push_back(text_of(row, 2));
    entry.second.second.push_back(text_of(row, 3));
  }
  for (auto& [id, entry] : foreign) {
    builder.add_constraint(path_of(table), "fk_" + table + "_" + id,
                           catalog::ConstraintType::FOREIGN_KEY, entry.second.first,
                           path_of(entry.first), entry.second.second);
  }
}

// The LEFT JOIN fetches the CREATE INDEX text without dropping an index that lacks it, such as one
// SQLite made itself for a UNIQUE constraint. An origin of pk marks the index that backs the
// primary key.
void read_indexes(CatalogConnection& db, const std::string& table, HarvestBuilder& builder) {
  for (const CatalogRow& row :
       query_rows(db,
                  "SELECT l.name, l.\"unique\", l.origin, m.sql FROM pragma_index_list(?) AS l "
                  "LEFT JOIN sqlite_master AS m ON m.type = 'index' AND m.name = l.name",
                  {table})) {
    const std::string name = text_of(row, 0);
    std::vector<std::string> columns;
    for (const CatalogRow& column :
         query_rows(db, "SELECT name FROM pragma_index_info(?) ORDER BY seqno", {name})) {
      columns.push_back(text_of(column, 0));
    }
    builder.add_index(path_of(table), name, std::move(columns), text_of(row, 1) == "1",
                      text_of(row, 2) == "pk", text_of(row, 3));
  }
}

}  // namespace

void read_sqlite(const SourceConfig& source, const ConnectorOptions& options,
                 HarvestBuilder& builder) {
  const auto path = resolve_local_database(source.database, options.local_root);
  auto db = open_sqlite(path.value_or(std::filesystem::path()), true, options.timeout_seconds);
  builder.add_database(kDatabase);
  std::vector<std::string> tables;
  // SQLite's LIKE has no escape character unless ESCAPE names one. With it the underscore is
  // literal, so only names starting with sqlite_, which SQLite reserves for itself, are left out.
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT name, type, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                  "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")) {
    const std::string name = text_of(row, 0);
    const std::string sql = text_of(row, 2);
    const bool view = text_of(row, 1) == "view";
    std::vector<ColumnSpec> columns;
    // Columns are read before the object is added, so a view that fails here is recorded as
    // skipped and leaves no half-described entry. A table that fails ends the whole harvest.
    try {
      columns = columns_of(*db, name);
    } catch (const std::exception& error) {
      // A view whose query no longer reads (a table it names is gone) has no columns to tell;
      // it is the view's fault, not the source's.
      if (!view) throw;
      builder.skip(path_of(name), error.what());
      continue;
    }
    if (view) {
      builder.add_view(path_of(name), view_query_of(sql), sql);
    } else {
      builder.add_table(path_of(name), sql);
      tables.push_back(name);
    }
    for (ColumnSpec& column : columns) builder.add_column(path_of(name), std::move(column));
  }
  // Keys and indexes wait until the loop above is done, so every table has been added before a
  // foreign key names it. Views are not in this list.
  for (const std::string& table : tables) {
    read_keys(*db, table, builder);
    read_indexes(*db, table, builder);
  }
  // One query covers the whole database; tbl_name is the table or view the trigger is attached to.
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' "
                  "ORDER BY name")) {
    const std::string sql = text_of(row, 2);
    std::string timing = "BEFORE";
    for (const char* word : {"INSTEAD OF", "AFTER"}) {
      if (sql.find(word) != std::string::npos) {
        timing = word;
        break;
      }
    }
    builder.add_trigger(path_of(text_of(row, 0)), text_of(row, 1), timing, sql, sql);
  }
}

}  // namespace ostrel::ingestion::core
