#include "ostrel/storage/user_store/user_store.hpp"

#include <cstdlib>
#include <utility>

#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/storage/user_store/user_schema.hpp"
#include "ostrel/util/password/password_hash.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {

UserStore::UserStore(std::string db_path, UserStoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

// No pragma: foreign keys stay unenforced and the journal mode is whatever the file holds.
SQLite::Database UserStore::get_connection() const { return open_store_connection(db_path_); }

std::string UserStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void UserStore::init_db() {
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    for (const char* statement : USER_SCHEMA) db.exec(statement);
  });
  // Only when neither the name nor the placeholder address is taken: an administrator renamed
  // while keeping the address would otherwise make every later start fail on the unique address.
  if (!get_user_by_username(ADMIN_USERNAME) && !get_user_by_email(ADMIN_PLACEHOLDER_EMAIL)) {
    _init_default_admin();
  }
}

void UserStore::_init_default_admin() {
  const char* password = std::getenv(ADMIN_PASSWORD_SETTING);
  if (password == nullptr || *password == '\0') return;
  const std::string id = uuid4();
  const std::string now = now_text();
  const std::string hashed = password::get_password_hash(password);
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement insert(db,
                           "INSERT INTO users (id, username, email, hashed_password, role, "
                           "status, created_at, updated_at, version, custom_permissions) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(1, id);
  insert.bind(2, std::string(ADMIN_USERNAME));
  insert.bind(3, std::string(ADMIN_PLACEHOLDER_EMAIL));
  insert.bind(4, hashed);
  insert.bind(5, std::string(catalog::to_string(catalog::Role::ADMIN)));
  insert.bind(6, std::string(catalog::to_string(catalog::UserStatus::ACTIVE)));
  insert.bind(7, now);
  insert.bind(8, now);
  insert.bind(9, 1);
  insert.bind(10, "[]");
  insert.exec();
  transaction.commit();
}

UserStore& get_user_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static UserStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
