/*
 * Opens store databases and carries optional text between C++ and SQL, where an empty optional and
 * NULL stand for each other in both directions.
 */
#include "ostrel/server/storage/sqlite_common/store_connection.hpp"

namespace ostrel::server::storage {

SQLite::Database open_store_connection(const std::string& db_path) {
  return SQLite::Database(db_path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, BUSY_TIMEOUT_MS);
}

void bind_optional(SQLite::Statement& statement, int index,
                   const std::optional<std::string>& value) {
  if (value) {
    statement.bind(index, *value);
  } else {
    // Binding an index with no value stores NULL, which keeps absent text distinct from empty
    // text.
    statement.bind(index);
  }
}

std::optional<std::string> optional_text(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getString();
}

}  // namespace ostrel::server::storage
