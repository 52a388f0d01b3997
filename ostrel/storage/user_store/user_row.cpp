// A users row back into a User: stored texts become members by value, and a row that does not
// convert fails the read rather than giving part of a record.
#include <string>

#include "ostrel/storage/user_store/user_store.hpp"
#include "ostrel/util/errors.hpp"

namespace ostrel::storage {
namespace {

// NULL becomes an empty text and takes the same path through the parser as any other value. A
// refusal is reported with the column's name but without the stored text.
timeutil::TimePoint timestamp_of(const SQLite::Column& column, const char* name) {
  const std::string text = column.isNull() ? std::string() : column.getString();
  auto parsed = timeutil::parse_isoformat(text);
  if (!parsed) throw InvalidValue(std::string("Invalid isoformat string in users.") + name);
  return *parsed;
}

}  // namespace

// Columns are looked up by name, so their order in the query is free, but each one read here must
// be in its result.
catalog::User UserStore::row_to_user(const SQLite::Statement& row) {
  const SQLite::Column permissions_column = row.getColumn("custom_permissions");
  std::string permissions_text = permissions_column.isNull() ? "" : permissions_column.getString();
  // An empty text is not valid JSON, so it and NULL are both read as an empty list before parsing.
  if (permissions_text.empty()) permissions_text = "[]";
  const Json permissions = Json::parse(permissions_text);

  catalog::User user;
  user.id = row.getColumn("id").getString();
  user.username = row.getColumn("username").getString();
  user.email = row.getColumn("email").getString();
  user.hashed_password = optional_text(row.getColumn("hashed_password"));
  user.role = catalog::role_from_string(row.getColumn("role").getString());
  user.status = catalog::user_status_from_string(row.getColumn("status").getString());
  user.avatar_url = optional_text(row.getColumn("avatar_url"));
  const auto last_login = optional_text(row.getColumn("last_login_at"));
  // NULL and an empty text both leave last_login_at unset; any other text has to parse. The two
  // times below have no such exception.
  if (last_login && !last_login->empty()) {
    user.last_login_at = timestamp_of(row.getColumn("last_login_at"), "last_login_at");
  }
  user.created_at = timestamp_of(row.getColumn("created_at"), "created_at");
  user.updated_at = timestamp_of(row.getColumn("updated_at"), "updated_at");
  user.version = row.getColumn("version").getInt64();
  // Valid JSON need not be a list: a stored {} parses without complaint and is refused only here.
  if (!permissions.is_array()) throw InvalidValue("users.custom_permissions is no JSON array");
  for (const Json& value : permissions) {
    if (!value.is_string()) throw InvalidValue("users.custom_permissions holds a non-text value");
    user.custom_permissions.push_back(catalog::permission_from_string(value.get<std::string>()));
  }
  return user;
}

}  // namespace ostrel::storage
