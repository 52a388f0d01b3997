// The store frame and the policies themselves.
#include "ostrel/storage/policy_store/policy_store.hpp"

#include <array>
#include <utility>

#include "ostrel/storage/policy_store/policy_schema.hpp"
#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// What update_policy may change, in column order.
constexpr std::array<const char*, 10> UPDATABLE = {
    "name",          "description", "policy_type",       "status", "target_type",
    "target_domain", "target_tags", "target_fqn_prefix", "rules",  "schedule"};

// Must name the same columns that policy_row_to_dict decodes, or update_policy would write back a
// value in the wrong form.
bool is_json_column(std::string_view column) {
  return column == "target_tags" || column == "rules";
}

// Stops arrays, text and null before any key is looked up; an empty object passes and means
// defaults or no change.
void require_object(const Json& data) {
  if (!data.is_object()) throw WrongType("policy data must be an object");
}

// Works on the caller's connection, so update_policy can read inside its own transaction.
std::optional<Json> policy_by_id(SQLite::Database& db, std::string_view policy_id) {
  return find_by_id(db, "quality_policies", policy_id, policy_row_to_dict);
}

}  // namespace

// Creating the tables here means that a file that can't be opened fails the construction and not a
// later call.
PolicyStore::PolicyStore(std::string db_path, StoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

// SQLite keeps the foreign_keys setting per connection, so it is set on every open. Without it,
// deleting a policy would leave its results behind, and results could name unknown policies.
SQLite::Database PolicyStore::get_connection() const {
  return open_with_pragmas(db_path_, {"PRAGMA foreign_keys = ON"});
}

std::string PolicyStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void PolicyStore::init_db() {
  SQLite::Database db = get_connection();
  for (const char* statement : POLICY_SCHEMA) db.exec(statement);
}

// A NULL column reads as the given fallback, while malformed JSON throws, so one bad row fails a
// whole listing.
Json policy_row_to_dict(const SQLite::Statement& row) {
  Json record = row_to_object(row);
  record["target_tags"] = decode_json_column(record["target_tags"], "[]");
  record["rules"] = decode_json_column(record["rules"], "{}");
  return record;
}

// Filters and values grow in step, because the placeholders are bound by position. With both
// filters in use, type and status take 1 and 2, limit 3 and offset 4; with none, limit takes 1.
std::vector<Json> PolicyStore::list_policies(const PolicyQuery& query) const {
  std::string sql = "SELECT * FROM quality_policies";
  std::vector<std::string> filters;
  std::vector<std::string> values;
  if (!query.policy_type.empty()) {
    filters.emplace_back("policy_type = ?");
    values.push_back(query.policy_type);
  }
  if (!query.status.empty()) {
    filters.emplace_back("status = ?");
    values.push_back(query.status);
  }
  for (std::size_t i = 0; i < filters.size(); ++i)
    sql += (i == 0 ? " WHERE " : " AND ") + filters[i];
  sql += " ORDER BY updated_at DESC LIMIT ? OFFSET ?";

  SQLite::Database db = get_connection();
  SQLite::Statement select(db, sql);
  int index = 1;
  for (const std::string& value : values) select.bind(index++, value);
  select.bind(index++, query.limit);
  select.bind(index, query.skip);
  std::vector<Json> policies;
  while (select.executeStep()) policies.push_back(policy_row_to_dict(select));
  return policies;
}

std::optional<Json> PolicyStore::get_policy(std::string_view policy_id) const {
  SQLite::Database db = get_connection();
  return policy_by_id(db, policy_id);
}

// Returns the row as read back, so the caller sees what SQLite stored: a name given as true comes
// back as "1".
std::optional<Json> PolicyStore::create_policy(const Json& data) {
  require_object(data);
  const std::string id = uuid4();
  const std::string now = now_text();
  // The order must follow the column list of the INSERT below. One reading of the clock fills both
  // stamps, so a new policy has equal created_at and updated_at.
  const Json row[] = {
      id,
      value_or(data, "name", ""),
      value_or(data, "description", ""),
      value_or(data, "policy_type", "quality"),
      value_or(data, "status", "active"),
      value_or(data, "target_type", "all"),
      value_or(data, "target_domain", ""),
      json_dumps(value_or(data, "target_tags", Json::array())),
      value_or(data, "target_fqn_prefix", ""),
      json_dumps(value_or(data, "rules", Json::object())),
      value_or(data, "schedule", "manual"),
      value_or(data, "created_by", ""),
      now,
      now,
  };
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement insert(
        db,
        "INSERT INTO quality_policies (id, name, description, policy_type, status, target_type, "
        "target_domain, target_tags, target_fqn_prefix, rules, schedule, created_by, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int index = 1;
    for (const Json& value : row) bind_json(insert, index++, value);
    insert.exec();
  });
  return get_policy(id);
}

// Rewrites all ten updatable columns, taking the stored value for each absent key. An update with
// no known key therefore changes nothing but updated_at.
std::optional<Json> PolicyStore::update_policy(std::string_view policy_id, const Json& data) {
  require_object(data);
  SQLite::Database db = get_connection();
  {
    // The read and the write share one write lock, so a concurrent update is never lost.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    const std::optional<Json> current = policy_by_id(db, policy_id);
    // Leaving without a commit rolls the transaction back and frees the write lock; so does an
    // exception from a refused value.
    if (!current) return std::nullopt;
    SQLite::Statement update(
        db,
        "UPDATE quality_policies SET name = ?, description = ?, policy_type = ?, status = ?, "
        "target_type = ?, target_domain = ?, target_tags = ?, target_fqn_prefix = ?, rules = ?, "
        "schedule = ?, updated_at = ? WHERE id = ?");
    int index = 1;
    for (const char* column : UPDATABLE) {
      // A key present with null counts as given: null rules are stored as the JSON text null,
      // while a null name is refused by the schema. The stored tags and rules arrive here decoded,
      // which is why they are encoded again below.
      const Json value = value_or(data, column, current->at(column));
      if (is_json_column(column)) {
        bind_json(update, index++, json_dumps(value));
      } else {
        bind_json(update, index++, value);
      }
    }
    // The ten columns took placeholders 1 to 10, leaving 11 for the stamp and 12 for the id.
    update.bind(index++, now_text());
    update.bind(index, std::string(policy_id));
    update.exec();
    transaction.commit();
  }
  // Read after the lock is released, so it may already show a later writer's change.
  return policy_by_id(db, policy_id);
}

// Returns false when no row has the id. The results go too, through the cascade.
bool PolicyStore::delete_policy(std::string_view policy_id) {
  SQLite::Database db = get_connection();
  return delete_by_id(db, "quality_policies", policy_id);
}

// The path is settled by the first call that succeeds; a later change of the data directory does
// not move the store.
PolicyStore& get_policy_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static PolicyStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
