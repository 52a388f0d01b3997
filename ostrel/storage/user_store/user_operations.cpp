// Look-ups, creation, partial update, deletion, listing and logins of accounts.
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/text.hpp"
#include "ostrel/util/text_fold.hpp"

namespace ostrel::storage {
namespace {

// Keeps the order and any duplicates of the given list; an empty list becomes "[]", the same text
// create_user stores.
std::string permissions_json(const std::vector<catalog::Permission>& permissions) {
  Json values = Json::array();
  for (catalog::Permission p : permissions) values.push_back(std::string(catalog::to_string(p)));
  return json_dumps(values);
}

// A value bound to one placeholder of an assembled statement.
using Bound = std::variant<std::string, std::int64_t>;

// Binds by position: values[0] goes to placeholder 1, so the list must follow the order of the
// question marks in the SQL.
void bind_all(SQLite::Statement& statement, const std::vector<Bound>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    // get_if gives null when the variant holds the integer, which leaves the other branch.
    if (const auto* text = std::get_if<std::string>(&values[i])) {
      statement.bind(index, *text);
    } else {
      statement.bind(index, std::get<std::int64_t>(values[i]));
    }
  }
}

}  // namespace

// The SQL must have a single placeholder and select the columns row_to_user reads. Only the first
// row is used.
std::optional<catalog::User> UserStore::find_one(const char* sql, std::string_view value) const {
  SQLite::Database db = get_connection();
  SQLite::Statement query(db, sql);
  query.bind(1, std::string(value));
  if (!query.executeStep()) return std::nullopt;
  return row_to_user(query);
}

std::optional<catalog::User> UserStore::get_user(std::string_view user_id) const {
  return find_one("SELECT * FROM users WHERE id = ?", user_id);
}

std::optional<catalog::User> UserStore::get_user_by_username(std::string_view username) const {
  return find_one("SELECT * FROM users WHERE username = ?", username);
}

std::optional<catalog::User> UserStore::get_user_by_username_in_any_case(
    std::string_view username) const {
  // Case and compatibility forms folded (a fullwidth "Ｋ" is "k"), which SQLite's lower() cannot
  // do; accounts are few.
  const std::string wanted = text::compatibility_fold(username);
  SQLite::Database db = get_connection();
  // Oldest account first, so if two names fold to the same text, such as "Anna" and "ANNA", the
  // older account is returned.
  SQLite::Statement query(db, "SELECT * FROM users ORDER BY created_at");
  while (query.executeStep()) {
    // The stored name is folded in the same way as the wanted one; folding just one side would
    // miss names with capitals.
    if (text::compatibility_fold(query.getColumn("username").getString()) == wanted) {
      return row_to_user(query);
    }
  }
  return std::nullopt;
}

std::optional<catalog::User> UserStore::get_user_by_email(std::string_view email) const {
  return find_one("SELECT * FROM users WHERE email = ?", email);
}

// Stores hashed_password as given, so hashing is the caller's part. If the table refuses the row,
// exec throws and the read-back is not reached.
std::optional<catalog::User> UserStore::create_user(std::string_view user_id,
                                                    std::string_view username,
                                                    std::string_view email,
                                                    std::string_view hashed_password,
                                                    catalog::Role role) {
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement insert(db,
                             "INSERT INTO users (id, username, email, hashed_password, role, "
                             "status, created_at, updated_at, version, custom_permissions) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, std::string(user_id));
    insert.bind(2, std::string(username));
    insert.bind(3, std::string(email));
    insert.bind(4, std::string(hashed_password));
    insert.bind(5, std::string(catalog::to_string(role)));
    insert.bind(6, std::string(catalog::to_string(catalog::UserStatus::ACTIVE)));
    insert.bind(7, now);
    insert.bind(8, now);
    // Versions start at 1, and each update_user adds one.
    insert.bind(9, 1);
    insert.bind(10, "[]");
    insert.exec();
  });
  return get_user(user_id);
}

// Unlike TeamStore::update_team, a call without any change still writes: updated_at is renewed and
// the version goes up.
std::optional<catalog::User> UserStore::update_user(std::string_view user_id,
                                                    const UserChanges& changes) {
  // Answers for an unknown id before any SQL is built. If the account disappears after this check,
  // the update matches no row and the final get_user returns nothing.
  if (!get_user(user_id)) return std::nullopt;
  std::vector<std::string> fragments;
  std::vector<Bound> values;
  auto set_text = [&](const char* fragment, const std::optional<std::string>& value) {
    if (!value) return;
    fragments.emplace_back(fragment);
    values.emplace_back(*value);
  };
  set_text("username = ?", changes.username);
  set_text("email = ?", changes.email);
  set_text("hashed_password = ?", changes.hashed_password);
  if (changes.role) set_text("role = ?", std::string(catalog::to_string(*changes.role)));
  if (changes.status) set_text("status = ?", std::string(catalog::to_string(*changes.status)));
  set_text("avatar_url = ?", changes.avatar_url);
  // A given but empty list clears the custom permissions; an absent one leaves them alone.
  if (changes.custom_permissions) {
    set_text("custom_permissions = ?", permissions_json(*changes.custom_permissions));
  }
  set_text("updated_at = ?", now_text());
  // This fragment has no placeholder and so adds no value. With only email given, the SQL is "SET
  // email = ?, updated_at = ?, version = version + 1 WHERE id = ?" and the values are email, time
  // and id. Adding inside the SQL also means that two updates at once both count.
  fragments.emplace_back("version = version + 1");
  // The id comes last because its placeholder is in the WHERE clause, after all the SET fragments.
  values.emplace_back(std::string(user_id));

  std::string sql = "UPDATE users SET ";
  for (std::size_t i = 0; i < fragments.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += fragments[i];
  }
  sql += " WHERE id = ?";
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(db, sql);
    bind_all(update, values);
    update.exec();
  });
  return get_user(user_id);
}

bool UserStore::delete_user(std::string_view user_id) {
  SQLite::Database db = get_connection();
  return delete_by_id(db, "users", user_id);
}

std::vector<catalog::User> UserStore::list_users(const UserQuery& query) const {
  // The condition that is always true lets every filter begin with AND, whichever of them are
  // present.
  std::string sql = "SELECT * FROM users WHERE 1=1";
  std::vector<Bound> values;
  if (query.role) {
    sql += " AND role = ?";
    values.emplace_back(std::string(catalog::to_string(*query.role)));
  }
  if (query.status) {
    sql += " AND status = ?";
    values.emplace_back(std::string(catalog::to_string(*query.status)));
  }
  if (query.search && !query.search->empty()) {
    // The brackets are needed because AND binds tighter than OR; without them a match on email
    // would get past the role and status filters.
    sql += " AND (username LIKE ? OR email LIKE ?)";
    const std::string pattern = "%" + *query.search + "%";
    values.emplace_back(pattern);
    values.emplace_back(pattern);
  }
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";
  // Limit and offset follow the filter values, as their placeholders do. They are bound as
  // integers, which is why Bound is a variant.
  values.emplace_back(query.limit);
  values.emplace_back(query.skip);

  SQLite::Database db = get_connection();
  SQLite::Statement select(db, sql);
  bind_all(select, values);
  std::vector<catalog::User> users;
  while (select.executeStep()) users.push_back(row_to_user(select));
  return users;
}

// A login renews updated_at but leaves version alone, so version counts only changes made through
// update_user. An unknown id updates nothing and gives an empty result.
std::optional<catalog::User> UserStore::update_last_login(std::string_view user_id) {
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement update(db, "UPDATE users SET last_login_at = ?, updated_at = ? WHERE id = ?");
    update.bind(1, now);
    update.bind(2, now);
    update.bind(3, std::string(user_id));
    update.exec();
  });
  return get_user(user_id);
}

}  // namespace ostrel::storage
