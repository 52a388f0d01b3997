// Reading, listing, registering, changing, marking and removing data sources.
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"

#include <variant>

namespace ostrel::storage {
namespace {

using Bound = std::variant<std::string, std::int64_t>;

// SQLite numbers its placeholders from 1, so values must be in the order in which their question
// marks appear in the SQL. The visit picks the text or integer overload of bind.
void bind_all(SQLite::Statement& statement, const std::vector<Bound>& values) {
  int index = 1;
  for (const Bound& value : values) {
    std::visit([&](const auto& v) { statement.bind(index, v); }, value);
    ++index;
  }
}

}  // namespace

std::optional<catalog::DataSource> DataSourceStore::get_datasource(std::string_view datasource_id,
                                                                   bool include_password) const {
  SQLite::Database db = get_connection();
  return find_by_id(db, "datasources", datasource_id, [&](const SQLite::Statement& row) {
    return row_to_datasource(row, include_password);
  });
}

// The outer optional is empty when no row has the id; the inner one is empty when the row has no
// stored password. A token that the current key cannot read throws.
std::optional<DataSourceWithPassword> DataSourceStore::get_datasource_with_decrypted_password(
    std::string_view datasource_id) const {
  SQLite::Database db = get_connection();
  return find_by_id(db, "datasources", datasource_id, [&](const SQLite::Statement& row) {
    catalog::DataSource record = row_to_datasource(row, false);
    // Decrypted before the return moves the record away, since the token is read from that record.
    std::optional<std::string> password = decrypt_password(record.encrypted_password);
    return DataSourceWithPassword{std::move(record), std::move(password)};
  });
}

std::vector<catalog::DataSource> DataSourceStore::list_datasources(
    const DataSourceQuery& query) const {
  // The always-true condition lets each filter append its own AND clause. Every clause adds its
  // values in the same step, which keeps placeholders and values aligned; a search for "sales"
  // adds three question marks and three copies of "%sales%".
  std::string sql = "SELECT * FROM datasources WHERE 1=1";
  std::vector<Bound> values;
  if (query.datasource_type) {
    sql += " AND type = ?";
    values.emplace_back(std::string(catalog::to_string(*query.datasource_type)));
  }
  if (query.status) {
    sql += " AND status = ?";
    values.emplace_back(std::string(catalog::to_string(*query.status)));
  }
  if (query.search && !query.search->empty()) {
    sql += " AND (name LIKE ? OR host LIKE ? OR database LIKE ?)";
    const std::string pattern = "%" + *query.search + "%";
    values.insert(values.end(), 3, Bound(pattern));
  }
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";
  // Limit is bound before skip to match the SQL. SQLite takes a negative limit as no limit.
  values.emplace_back(query.limit);
  values.emplace_back(query.skip);
  SQLite::Database db = get_connection();
  SQLite::Statement statement(db, sql);
  bind_all(statement, values);
  // Rows are mapped without decrypting, so a changed key does not break listings. A row that
  // cannot be mapped still throws and ends the whole listing.
  std::vector<catalog::DataSource> out;
  while (statement.executeStep()) out.push_back(row_to_datasource(statement, false));
  return out;
}

std::optional<catalog::DataSource> DataSourceStore::create_datasource(
    const NewDataSource& datasource) {
  const std::string now = now_text();
  const std::optional<std::string> token = encrypt_password(datasource.password);
  // Missing and empty parameters are both stored as an empty JSON object.
  const Json params = datasource.connection_params && !datasource.connection_params->empty()
                          ? *datasource.connection_params
                          : Json::object();
  SQLite::Database db = get_connection();
  // The id is the primary key, so a duplicate makes the insert throw and leaves the existing row
  // as it was.
  in_transaction(db, [&] {
    SQLite::Statement insert(db,
                             "INSERT INTO datasources (id, name, type, host, port, database, "
                             "username, encrypted_password, status, last_connected_at, "
                             "connection_params, created_by, created_at, updated_at, version) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, datasource.datasource_id);
    insert.bind(2, datasource.name);
    insert.bind(3, std::string(catalog::to_string(datasource.datasource_type)));
    insert.bind(4, datasource.host);
    insert.bind(5, datasource.port);
    insert.bind(6, datasource.database);
    bind_optional(insert, 7, datasource.username);
    bind_optional(insert, 8, token);
    insert.bind(9, std::string(catalog::to_string(catalog::DataSourceStatus::UNKNOWN)));
    // Binding an index without a value stores NULL: no connection has been tried yet.
    insert.bind(10);
    insert.bind(11, json_dumps(params));
    bind_optional(insert, 12, datasource.created_by);
    // One clock reading serves both columns, so a new row has equal creation and update times.
    insert.bind(13, now);
    insert.bind(14, now);
    insert.bind(15, 1);
    insert.exec();
  });
  return get_datasource(datasource.datasource_id, true);
}

// Builds an UPDATE from just the fields that are set, and returns the row as read back afterwards,
// or nullopt for an unknown id. Changing only the host from "a" to "b" gives "host = ?,
// encrypted_password = NULL, updated_at = ?, version = version + 1 WHERE id = ?" with three bound
// values.
std::optional<catalog::DataSource> DataSourceStore::update_datasource(
    std::string_view datasource_id, const DataSourceChanges& changes) {
  std::optional<catalog::DataSource> current = get_datasource(datasource_id);
  if (!current) return std::nullopt;
  std::vector<std::string> assignments;
  std::vector<Bound> values;
  // Adds the column text and its value together. An assignment pushed without this helper must
  // contain no placeholder, or later values would shift to the wrong columns.
  const auto assign = [&](const char* column, Bound value) {
    assignments.push_back(std::string(column) + " = ?");
    values.push_back(std::move(value));
  };
  if (changes.name) assign("name", *changes.name);
  if (changes.host) assign("host", *changes.host);
  if (changes.port) assign("port", *changes.port);
  if (changes.database) assign("database", *changes.database);
  if (changes.username) assign("username", *changes.username);
  if (changes.password) {
    // The dereference holds because encrypt_password returns nullopt only for an absent password.
    assign("encrypted_password", *encrypt_password(changes.password));
  } else if ((changes.host && *changes.host != current->host) ||
             (changes.port && *changes.port != current->port) ||
             (changes.database && *changes.database != current->database)) {
    // The stored password was given for the old target: sending it to another one would hand
    // it to whoever chose that target.
    assignments.push_back("encrypted_password = NULL");
  }
  if (changes.status) assign("status", std::string(catalog::to_string(*changes.status)));
  if (changes.connection_params)
    assign("connection_params", json_dumps(*changes.connection_params));
  // Tested before updated_at is added, so an empty change set writes nothing and keeps the
  // version. A field set to its present value still counts as a change.
  if (assignments.empty()) return current;
  assign("updated_at", now_text());
  std::string sql = "UPDATE datasources SET ";
  for (const std::string& assignment : assignments) sql += assignment + ", ";
  // The increment is done in SQL on the stored number, not on the version read above. It also
  // closes the list, so the trailing comma of the loop is valid.
  sql += "version = version + 1 WHERE id = ?";
  values.emplace_back(std::string(datasource_id));
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(db, sql);
    bind_all(update, values);
    update.exec();
  });
  return get_datasource(datasource_id, true);
}

// Records the outcome of a connection attempt. The time is written for failures too, so it marks
// the last attempt. An unknown id updates no row, and the read at the end then returns nullopt.
std::optional<catalog::DataSource> DataSourceStore::update_last_connected(
    std::string_view datasource_id, bool success) {
  const std::string now = now_text();
  const catalog::DataSourceStatus status =
      success ? catalog::DataSourceStatus::ONLINE : catalog::DataSourceStatus::OFFLINE;
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(db,
                             "UPDATE datasources SET last_connected_at = ?, status = ?, "
                             "updated_at = ?, version = version + 1 WHERE id = ?");
    update.bind(1, now);
    update.bind(2, std::string(catalog::to_string(status)));
    update.bind(3, now);
    update.bind(4, std::string(datasource_id));
    update.exec();
  });
  return get_datasource(datasource_id);
}

// The result tells whether a row was there: deleting the same id a second time gives false.
bool DataSourceStore::delete_datasource(std::string_view datasource_id) {
  SQLite::Database db = get_connection();
  return delete_by_id(db, "datasources", datasource_id);
}

}  // namespace ostrel::storage
