// MySQL and its relatives: one database (the source's, else the session's default) read from the
// information schema, every name bound.
#include <map>

#include "ostrel/ingestion/core/connectors/connections.hpp"
#include "ostrel/ingestion/core/connectors/connector.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::ingestion::core {
// The steps follow the builder's needs: tables and views before columns, columns before
// constraints, constraints before indexes. Moving the columns up would lose them, and moving the
// indexes up would let an index and a constraint of the same name share an FQN.
void read_mysql(const SourceConfig& source, const ConnectorOptions& options,
                HarvestBuilder& builder) {
  auto db = open_mysql(source, options.timeout_seconds);
  std::string database = source.database;
  // DATABASE() is NULL when the session has no default database; text_of turns that into "", which
  // the next check rejects.
  if (database.empty()) database = text_of(query_rows(*db, "SELECT DATABASE()").at(0), 0);
  if (database.empty()) throw InvalidValue("No database selected");
  builder.add_database(database);
  // The schema stays empty because this family has a single layer: a table is "shop.orders", with
  // nothing between.
  auto at = [&database](const std::string& name) {
    return ObjectPath{.database = database, .name = name};
  };

  // Read ahead of the table list, which tells that an object is a view but does not carry its
  // query.
  std::map<std::string, std::string> view_queries;
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT table_name, view_definition FROM information_schema.views "
                  "WHERE table_schema = ? ORDER BY table_name",
                  {database})) {
    view_queries[text_of(row, 0)] = text_of(row, 1);
  }
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT table_name, table_type FROM information_schema.tables "
                  "WHERE table_schema = ? ORDER BY table_name",
                  {database})) {
    const std::string name = text_of(row, 0);
    if (text_of(row, 1) == "VIEW") {
      // A view without a definition gets an empty query and is still added, so its columns find an
      // owner.
      const std::string query = view_queries[name];
      builder.add_view(at(name), query, "CREATE VIEW `" + name + "` AS " + query);
    } else {
      builder.add_table(at(name));
    }
  }
  for (const CatalogRow& row : query_rows(
           *db,
           "SELECT table_name, column_name, column_type, is_nullable, column_default, column_key "
           "FROM information_schema.columns WHERE table_schema = ? "
           "ORDER BY table_name, ordinal_position",
           {database})) {
    // The default is passed on as an optional, not through text_of, so that no default (NULL)
    // stays distinct from a default of an empty string. A column_key of "PRI" marks each column of
    // the primary key, also when there are several.
    builder.add_column(at(text_of(row, 0)),
                       {.name = text_of(row, 1),
                        .data_type = text_of(row, 2),
                        .is_nullable = text_of(row, 3) == "YES",
                        .default_value = row.size() > 4 ? row[4] : std::nullopt,
                        .is_primary_key = text_of(row, 5) == "PRI"});
  }

  // One constraint gathered from several rows, one row for each of its columns. The reference
  // fields stay empty unless it is a foreign key.
  struct Key {
    std::string table, type;
    std::vector<std::string> columns;
    std::string ref_database, ref_table;
    std::vector<std::string> ref_columns;
  };
  // The table is part of the key because constraint names repeat between tables: each primary key
  // is called PRIMARY.
  std::map<std::pair<std::string, std::string>, Key> keys;
  // Keeps the constraints in the order the query returned them, whatever order the map sorts its
  // keys in.
  std::vector<std::pair<std::string, std::string>> order;
  // Joining on the table name as well keeps the PRIMARY rows of different tables apart. CHECK
  // constraints have no rows in key_column_usage, so the join leaves them out.
  for (const CatalogRow& row : query_rows(
           *db,
           "SELECT tc.table_name, tc.constraint_name, tc.constraint_type, k.column_name, "
           "k.referenced_table_schema, k.referenced_table_name, k.referenced_column_name "
           "FROM information_schema.table_constraints tc "
           "JOIN information_schema.key_column_usage k ON k.constraint_schema = "
           "tc.constraint_schema AND k.constraint_name = tc.constraint_name AND k.table_name = "
           "tc.table_name WHERE tc.table_schema = ? "
           "ORDER BY tc.table_name, tc.constraint_name, k.ordinal_position",
           {database})) {
    const auto id = std::make_pair(text_of(row, 0), text_of(row, 1));
    // Finds the entry or creates it. A foreign key (a, b) to p(x, y) comes as two rows: the first
    // adds a and x, the second b and y, so both lists match by position thanks to the ordering by
    // ordinal_position.
    auto [found, added] = keys.try_emplace(id);
    if (added) order.push_back(id);
    Key& key = found->second;
    key.table = text_of(row, 0);
    key.type = text_of(row, 2);
    key.columns.push_back(text_of(row, 3));
    // The referenced table is NULL for primary and unique keys, so only foreign keys fill these
    // fields.
    if (!text_of(row, 5).empty()) {
      key.ref_database = text_of(row, 4);
      key.ref_table = text_of(row, 5);
      key.ref_columns.push_back(text_of(row, 6));
    }
  }
  for (const auto& id : order) {
    const Key& key = keys.at(id);
    std::optional<ObjectPath> referenced;
    if (!key.ref_table.empty()) {
      referenced = ObjectPath{.database = key.ref_database, .name = key.ref_table};
    }
    // MySQL names every primary key PRIMARY; the table keeps them apart.
    const std::string name = id.second == "PRIMARY" ? "pk_" + key.table : id.second;
    // The primary key of orders goes in as "pk_orders", while its index keeps the name PRIMARY
    // below, so the two FQNs differ without a suffix.
    builder.add_constraint(at(key.table), name, constraint_type_of(key.type), key.columns,
                           referenced, key.ref_columns);
  }

  struct Index {
    std::vector<std::string> columns;
    bool unique = false;
  };
  // Keyed by table and index name for the same reason as the constraints; the rows arrive by
  // seq_in_index, which gives the columns their order within the index.
  std::map<std::pair<std::string, std::string>, Index> indexes;
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT table_name, index_name, non_unique, column_name FROM "
                  "information_schema.statistics WHERE table_schema = ? "
                  "ORDER BY table_name, index_name, seq_in_index",
                  {database})) {
    Index& index = indexes[{text_of(row, 0), text_of(row, 1)}];
    // The catalog column states the opposite: non_unique is 0 for a unique index. Each row of an
    // index repeats the value, so setting it again does no harm.
    index.unique = text_of(row, 2) == "0";
    index.columns.push_back(text_of(row, 3));
  }
  // The entries are not const, so their column lists can be moved out. A unique key has both a
  // constraint and an index of one name, and add_index then adds its suffix to the FQN.
  for (auto& [id, index] : indexes) {
    builder.add_index(at(id.first), id.second, std::move(index.columns), index.unique,
                      id.second == "PRIMARY", "");
  }

  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT routine_name, routine_type, routine_definition, dtd_identifier "
                  "FROM information_schema.routines WHERE routine_schema = ? ORDER BY routine_name",
                  {database})) {
    // dtd_identifier holds the return type of a function; a procedure has none, so it gets an
    // empty optional and not an empty text.
    const bool is_function = text_of(row, 1) == "FUNCTION";
    builder.add_routine(at(text_of(row, 0)), is_function, text_of(row, 2),
                        is_function ? row[3] : std::nullopt, "SQL");
  }
  for (const CatalogRow& row :
       query_rows(*db,
                  "SELECT trigger_name, event_object_table, action_timing, event_manipulation, "
                  "action_statement FROM information_schema.triggers WHERE trigger_schema = ? "
                  "ORDER BY trigger_name",
                  {database})) {
    // Only the bare table name is passed, since a MySQL trigger lives in the same database as its
    // table and add_trigger builds the table's FQN from the trigger's path.
    builder.add_trigger(at(text_of(row, 0)), text_of(row, 1), text_of(row, 2), text_of(row, 3),
                        text_of(row, 4));
  }
}

}  // namespace ostrel::ingestion::core
