// PostgreSQL and its relatives: the connected database's schemas, tables, views (with their
// queries), materialized views, columns, keys, indexes, routines and triggers, system schemas
// left out.
#include <map>

#include "ostrel/ingestion/core/connectors/connections.hpp"
#include "ostrel/ingestion/core/connectors/connector.hpp"

namespace ostrel::ingestion::core {
namespace {

// The text continues a column name that user_schemas puts in front, and each {0} takes that name
// again. In LIKE a bare underscore matches any one character, so the backslash keeps it literal:
// pg_toast is left out, while a schema named pgxtoast stays.
constexpr const char* kUserSchemas =
    " NOT IN ('pg_catalog', 'information_schema') AND {0} NOT LIKE 'pg\\_toast%' "
    "AND {0} NOT LIKE 'pg\\_temp\\_%'";

// For n.nspname the result starts with "n.nspname NOT IN (" and names the same column in both LIKE
// tests. The column enters the SQL text as it is, so pass only fixed names from this code; one
// containing {0} would keep the loop running forever.
std::string user_schemas(const std::string& column) {
  std::string filter = column + kUserSchemas;
  for (std::size_t at = filter.find("{0}"); at != std::string::npos; at = filter.find("{0}")) {
    filter.replace(at, 3, column);
  }
  return filter;
}

// pg_get_viewdef indents its text; the query itself starts at SELECT.
std::string trimmed(std::string text) {
  // Text made of blanks alone gives npos here, and substr would throw on that position, so this
  // case returns early.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Runs the catalog queries one after another on a single connection and hands the rows to the
// builder. Values are taken by position, so a SELECT list and the indexes used on its rows must
// change together. Keys are the exception to the row-by-row flow: two queries are merged in memory
// before the builder sees them.
void read_postgresql(const SourceConfig& source, const ConnectorOptions& options,
                     HarvestBuilder& builder) {
  auto db = open_postgresql(source, options.timeout_seconds);
  const std::string database = text_of(query_rows(*db, "SELECT current_database()").at(0), 0);
  builder.add_database(database);
  // Holds database by reference, so it may be used only while this function runs.
  auto at = [&database](const std::string& schema, const std::string& name) {
    return ObjectPath{.database = database, .schema = schema, .name = name};
  };

  for (const CatalogRow& row :
       query_rows(*db, "SELECT schema_name FROM information_schema.schemata WHERE " +
                           user_schemas("schema_name") + " ORDER BY schema_name")) {
    builder.add_schema(database, text_of(row, 0));
  }
  // BASE TABLE covers ordinary and partitioned tables but not views or foreign tables, the same
  // kinds of table that the relkind filter of the column query lets through.
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT table_schema, table_name FROM information_schema.tables WHERE "
                  "table_type = 'BASE TABLE' AND " +
                      user_schemas("table_schema") + " ORDER BY table_schema, table_name")) {
    builder.add_table(at(text_of(row, 0), text_of(row, 1)));
  }
  // pg_views gives only the query behind a view, so the CREATE VIEW statement is rebuilt around it
  // and the builder receives both.
  for (const CatalogRow& row :
       query_rows(*db, "SELECT schemaname, viewname, definition FROM pg_catalog.pg_views WHERE " +
                           user_schemas("schemaname") + " ORDER BY schemaname, viewname")) {
    const std::string query = trimmed(text_of(row, 2));
    builder.add_view(at(text_of(row, 0), text_of(row, 1)), query,
                     "CREATE VIEW " + text_of(row, 0) + "." + text_of(row, 1) + " AS " + query);
  }
  // Neither pg_views nor the table query lists materialized views, so they need this query of
  // their own.
  for (const CatalogRow& row : query_rows(
           *db, "SELECT schemaname, matviewname, definition FROM pg_catalog.pg_matviews WHERE " +
                    user_schemas("schemaname") + " ORDER BY schemaname, matviewname")) {
    const std::string query = trimmed(text_of(row, 2));
    builder.add_materialized_view(
        at(text_of(row, 0), text_of(row, 1)), query,
        "CREATE MATERIALIZED VIEW " + text_of(row, 0) + "." + text_of(row, 1) + " AS " + query);
  }
  // pg_attribute also holds the columns of materialized views, which the information schema
  // does not show.
  for (const CatalogRow& row : query_rows(
           *db,
           "SELECT n.nspname, c.relname, a.attname, format_type(a.atttypid, a.atttypmod), "
           "a.attnotnull, pg_get_expr(d.adbin, d.adrelid) FROM pg_catalog.pg_attribute a "
           "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
           "LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
           "WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'p', 'v', 'm') AND " +
               user_schemas("n.nspname") + " ORDER BY n.nspname, c.relname, a.attnum")) {
    // The attnum and attisdropped conditions drop system columns and the remains of deleted ones.
    // The type keeps its length, so varchar(20) arrives as "character varying(20)". A not-null
    // flag may read 1 or t, and the LEFT JOIN keeps columns that have no default.
    builder.add_column(at(text_of(row, 0), text_of(row, 1)),
                       {.name = text_of(row, 2),
                        .data_type = text_of(row, 3),
                        .is_nullable = text_of(row, 4) != "1" && text_of(row, 4) != "t",
                        .default_value = row.size() > 5 ? row[5] : std::nullopt});
  }

  // One constraint gathered from several rows. ref_table stays empty unless the second query fills
  // it, and that decides later whether a referenced object is passed on.
  struct Key {
    std::string schema, table, type;
    std::vector<std::string> columns;
    std::string ref_schema, ref_table;
    std::vector<std::string> ref_columns;
  };
  // The map lets the second query find a constraint by schema and name, while order remembers
  // first appearance. Walking the map instead would sort by constraint name and lose the grouping
  // by table.
  std::map<std::pair<std::string, std::string>, Key> keys;
  std::vector<std::pair<std::string, std::string>> order;
  for (const CatalogRow& row : query_rows(
           *db,
           "SELECT tc.table_schema, tc.constraint_name, tc.table_name, tc.constraint_type, "
           "k.column_name FROM information_schema.table_constraints tc "
           "JOIN information_schema.key_column_usage k ON k.constraint_schema = "
           "tc.constraint_schema AND k.constraint_name = tc.constraint_name AND k.table_name = "
           "tc.table_name WHERE tc.constraint_type IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY') "
           "AND " +
               user_schemas("tc.table_schema") +
               " ORDER BY tc.table_schema, tc.table_name, tc.constraint_name, "
               "k.ordinal_position")) {
    const auto id = std::make_pair(text_of(row, 0), text_of(row, 1));
    // Only the first row of a constraint adds an entry, so order holds each id once. A primary key
    // on (order_id, line_no) comes as two rows: the first creates the entry with order_id, the
    // second finds it and appends line_no.
    auto [found, added] = keys.try_emplace(id);
    if (added) order.push_back(id);
    found->second.schema = text_of(row, 0);
    found->second.table = text_of(row, 2);
    found->second.type = text_of(row, 3);
    found->second.columns.push_back(text_of(row, 4));
  }
  // The join keeps foreign keys alone, since constraint_column_usage lists other constraints too.
  // The filter tests the constraint's schema, so the referenced table may lie in a different one,
  // which is why its schema is stored as well.
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT u.constraint_schema, u.constraint_name, u.table_schema, u.table_name, "
                  "u.column_name FROM information_schema.constraint_column_usage u "
                  "JOIN information_schema.referential_constraints r ON r.constraint_schema = "
                  "u.constraint_schema AND r.constraint_name = u.constraint_name WHERE " +
                      user_schemas("u.constraint_schema"))) {
    auto found = keys.find({text_of(row, 0), text_of(row, 1)});
    if (found == keys.end()) continue;
    found->second.ref_schema = text_of(row, 2);
    found->second.ref_table = text_of(row, 3);
    found->second.ref_columns.push_back(text_of(row, 4));
  }
  for (const auto& id : order) {
    const Key& key = keys.at(id);
    // Primary and unique keys leave this unset; only a foreign key whose target was found gets a
    // path.
    std::optional<ObjectPath> referenced;
    if (!key.ref_table.empty()) referenced = at(key.ref_schema, key.ref_table);
    builder.add_constraint(at(key.schema, key.table), id.second, constraint_type_of(key.type),
                           key.columns, referenced, key.ref_columns);
  }

  for (const CatalogRow& row : query_rows(
           *db,
           "SELECT i.schemaname, i.tablename, i.indexname, i.indexdef, x.indisunique, "
           "x.indisprimary, array_to_string(ARRAY(SELECT a.attname FROM pg_catalog.pg_attribute a "
           "WHERE a.attrelid = x.indrelid AND a.attnum = ANY(x.indkey) ORDER BY "
           "array_position(CAST(x.indkey AS int2[]), a.attnum)), ',') FROM pg_catalog.pg_indexes i "
           "JOIN pg_catalog.pg_class c ON c.relname = i.indexname "
           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace AND n.nspname = i.schemaname "
           "JOIN pg_catalog.pg_index x ON x.indexrelid = c.oid WHERE " +
               user_schemas("i.schemaname") + " ORDER BY i.schemaname, i.tablename, i.indexname")) {
    // An expression has column number 0 in indkey and matches no attribute, so an index on
    // lower(name) alone gives an empty list and its expression shows only in the index definition.
    std::vector<std::string> columns;
    const std::string list = text_of(row, 6);
    // For "id,name" the first pass takes "id" and moves start to 3; the second finds no comma,
    // takes "name" and sets start to 8, past the size of 7. An empty list never enters the loop,
    // so no blank column is added.
    for (std::size_t start = 0; start < list.size();) {
      std::size_t end = list.find(',', start);
      if (end == std::string::npos) end = list.size();
      columns.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    auto truth = [](const std::string& v) { return v == "1" || v == "t" || v == "true"; };
    builder.add_index(at(text_of(row, 0), text_of(row, 1)), text_of(row, 2), std::move(columns),
                      truth(text_of(row, 4)), truth(text_of(row, 5)), text_of(row, 3));
  }

  // The prokind filter must stay: pg_get_functiondef raises an error for an aggregate, which would
  // fail the whole query.
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT n.nspname, p.proname, p.prokind, pg_get_functiondef(p.oid), "
                  "format_type(p.prorettype, NULL), l.lanname FROM pg_catalog.pg_proc p "
                  "JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace "
                  "JOIN pg_catalog.pg_language l ON l.oid = p.prolang "
                  "WHERE p.prokind IN ('f', 'p') AND l.lanname <> 'c' AND " +
                      user_schemas("n.nspname") + " ORDER BY n.nspname, p.proname")) {
    // The filter lets only f and p through, so whatever is not a function is a procedure, and it
    // is passed without a return type.
    const bool is_function = text_of(row, 2) == "f";
    builder.add_routine(at(text_of(row, 0), text_of(row, 1)), is_function, text_of(row, 3),
                        is_function ? row[4] : std::nullopt, text_of(row, 5));
  }
  // The view has one row per event, so a trigger on INSERT and UPDATE comes twice. Grouping joins
  // the events with OR into one row, and min() merely picks the statement those rows share.
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT trigger_schema, trigger_name, event_object_table, action_timing, "
                  "string_agg(event_manipulation, ' OR '), min(action_statement) "
                  "FROM information_schema.triggers WHERE " +
                      user_schemas("trigger_schema") +
                      " GROUP BY trigger_schema, trigger_name, event_object_table, action_timing "
                      "ORDER BY trigger_schema, trigger_name")) {
    builder.add_trigger(at(text_of(row, 0), text_of(row, 1)), text_of(row, 2), text_of(row, 3),
                        text_of(row, 4), text_of(row, 5));
  }
}

}  // namespace ostrel::ingestion::core
