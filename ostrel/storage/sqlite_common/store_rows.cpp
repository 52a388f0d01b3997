/*
 * Deletes one row by id in its own transaction, which commits even when no row matched and the
 * result is false.
 */
#include "ostrel/storage/sqlite_common/store_rows.hpp"

namespace ostrel::storage {

bool delete_by_id(SQLite::Database& db, std::string_view table, std::string_view id) {
  return in_transaction(db, [&] {
    SQLite::Statement remove(db, "DELETE FROM " + std::string(table) + " WHERE id = ?");
    remove.bind(1, std::string(id));
    return remove.exec() > 0;
  });
}

}  // namespace ostrel::storage
