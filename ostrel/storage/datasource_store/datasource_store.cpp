/*
 * Sets up the datasources table and converts between its rows and catalog records. Construction
 * resolves the encryption key first and then creates the table, so a store that exists has a
 * usable cipher. Passwords pass through the cipher in both directions, and each row read goes
 * through one strict mapping that throws on values it cannot interpret. No connection is kept as a
 * member: callers get one per operation, and what they share is the path, the options and the
 * cipher.
 */
#include "ostrel/storage/datasource_store/datasource_store.hpp"

#include <utility>

#include "ostrel/storage/datasource_store/encryption_key.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/runtime/runtime.hpp"

namespace ostrel::storage {
namespace {

// IF NOT EXISTS makes this harmless on each start, but it also means that an edit here does not
// alter a table already in a database file.
constexpr const char* CREATE_DATASOURCES =
    "CREATE TABLE IF NOT EXISTS datasources ("
    "id TEXT PRIMARY KEY, "
    "name TEXT NOT NULL, "
    "type TEXT NOT NULL, "
    "host TEXT NOT NULL, "
    "port INTEGER NOT NULL, "
    "database TEXT NOT NULL, "
    "username TEXT, "
    "encrypted_password TEXT, "
    "status TEXT NOT NULL, "
    "last_connected_at TEXT, "
    "connection_params TEXT, "
    "created_by TEXT, "
    "created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL, "
    "version INTEGER NOT NULL)";

// Turns unparsable text into an InvalidValue that names the column, so a damaged row can be
// traced.
timeutil::TimePoint time_column(const SQLite::Column& column, const char* name) {
  const auto parsed = timeutil::parse_isoformat(column.getString());
  if (!parsed) throw InvalidValue(std::string("Invalid isoformat string in ") + name);
  return *parsed;
}

}  // namespace

// The key lookup reads the member db_path_, since the parameter has been moved from by then. This
// relies on db_path_ being declared before _cipher.
DataSourceStore::DataSourceStore(std::string db_path, DataSourceStoreOptions options)
    : db_path_(std::move(db_path)),
      options_(std::move(options)),
      _cipher(resolve_encryption_key(db_path_)) {
  init_db();
}

// No pragma: the journal mode is whatever the file holds (other stores switch it to WAL).
SQLite::Database DataSourceStore::get_connection() const { return open_store_connection(db_path_); }

// The clock comes from the options, so a caller can supply fixed times.
std::string DataSourceStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void DataSourceStore::init_db() {
  SQLite::Database db = get_connection();
  db.exec(CREATE_DATASOURCES);
}

std::optional<std::string> DataSourceStore::encrypt_password(
    const std::optional<std::string>& password) const {
  if (!password) return std::nullopt;
  return _cipher.encrypt(*password);
}

std::optional<std::string> DataSourceStore::decrypt_password(
    const std::optional<std::string>& encrypted_password) const {
  if (!encrypted_password) return std::nullopt;
  return _cipher.decrypt(*encrypted_password);
}

// Looks columns up by name, so their order in the table does not matter. Unknown type or status
// texts, bad JSON and bad dates throw; NULL or empty parameters become an empty object, and a NULL
// or empty last connection time stays unset.
catalog::DataSource DataSourceStore::row_to_datasource(const SQLite::Statement& row,
                                                       bool include_password) const {
  const SQLite::Column params = row.getColumn("connection_params");
  const std::string params_text = params.isNull() ? std::string() : params.getString();
  Json connection_params = Json::parse(params_text.empty() ? "{}" : params_text);
  // Valid JSON such as [1] parses but is no mapping, so it is refused here.
  if (!connection_params.is_object()) throw InvalidValue("connection_params is not an object");
  const std::optional<std::string> token = optional_text(row.getColumn("encrypted_password"));
  // Only proves the token is readable under the current key; the plain text goes nowhere.
  if (include_password) (void)decrypt_password(token);

  catalog::DataSource out;
  out.id = row.getColumn("id").getString();
  out.name = row.getColumn("name").getString();
  out.type = catalog::data_source_type_from_string(row.getColumn("type").getString());
  out.host = row.getColumn("host").getString();
  out.port = row.getColumn("port").getInt64();
  out.database = row.getColumn("database").getString();
  out.username = optional_text(row.getColumn("username"));
  out.encrypted_password = token;
  out.status = catalog::data_source_status_from_string(row.getColumn("status").getString());
  const std::optional<std::string> last = optional_text(row.getColumn("last_connected_at"));
  if (last && !last->empty()) {
    out.last_connected_at = time_column(row.getColumn("last_connected_at"), "last_connected_at");
  }
  out.connection_params = std::move(connection_params);
  out.created_by = optional_text(row.getColumn("created_by"));
  out.created_at = time_column(row.getColumn("created_at"), "created_at");
  out.updated_at = time_column(row.getColumn("updated_at"), "updated_at");
  out.version = row.getColumn("version").getInt64();
  return out;
}

// The path is worked out on the first successful call only; a later change of the data directory
// has no effect on this process. C++ guarantees that concurrent first calls build one store.
DataSourceStore& get_datasource_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static DataSourceStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
