/*
 * Opens the connections the stores work on and moves optional strings in and out of them, with an
 * empty optional standing for SQL NULL.
 */
#include "ostrel/storage/sqlite_common/store_connection.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "ostrel/storage/sqlite_common/store_writer.hpp"

namespace ostrel::storage {

void create_private_database_file(const std::string& db_path) {
  // O_EXCL: a file that exists keeps its mode; SQLite gives its journals the mode of this file.
  const int fd = ::open(db_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
}

SQLite::Database open_store_connection(const std::string& db_path) {
  // Must come before SQLite opens the path, since OPEN_CREATE would otherwise create the file with
  // SQLite's default mode.
  create_private_database_file(db_path);
  SQLite::Database db(db_path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, BUSY_TIMEOUT_MS);
  // Joined before any caller can prepare a statement, so the connection's first write is already
  // seen.
  join_store_writer(db, db_path);
  return db;
}

void bind_optional(SQLite::Statement& statement, int index,
                   const std::optional<std::string>& value) {
  // An empty string is a value and binds as text, not as NULL.
  if (value) {
    statement.bind(index, *value);
  } else {
    statement.bind(index);
  }
}

std::optional<std::string> optional_text(const SQLite::Column& column) {
  if (column.isNull()) return std::nullopt;
  return column.getString();
}

}  // namespace ostrel::storage
