/*
 * Keeps feed events and users' subscriptions to assets in two SQLite tables and returns rows as
 * JSON. The constructor creates the tables, and each operation opens its own connection, so calls
 * share only the path and the options. Events are only added and listed here, while a subscription
 * is one row per user and asset that subscribe creates or renews and unsubscribe deletes. The two
 * tables are independent: adding an event does not consult the subscriptions.
 */
#include "ostrel/storage/feed_store/feed_store.hpp"

#include <utility>

#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// UNIQUE(user_id, asset_fqn) is more than a guard: the ON CONFLICT clause in subscribe needs it,
// and SQLite would reject that statement without it.
constexpr const char* FEED_SCHEMA[] = {
    R"(CREATE TABLE IF NOT EXISTS subscriptions (
    id TEXT PRIMARY KEY,
    user_id TEXT NOT NULL,
    asset_fqn TEXT NOT NULL,
    event_types TEXT NOT NULL DEFAULT '["update","create"]',
    created_at TEXT NOT NULL,
    UNIQUE(user_id, asset_fqn)
))",
    R"(CREATE TABLE IF NOT EXISTS feed_events (
    id TEXT PRIMARY KEY,
    event_type TEXT NOT NULL,
    asset_fqn TEXT NOT NULL DEFAULT '',
    asset_name TEXT NOT NULL DEFAULT '',
    description TEXT NOT NULL DEFAULT '',
    user_name TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL
))",
};

// Python's truth test: none, false, zero and empty texts and containers are false.
bool given(const Json& value) {
  if (value.is_null()) return false;
  if (value.is_boolean()) return value.get<bool>();
  // Must come before the general number test, which also accepts floats: 0.5 read as an integer
  // would become 0 and count as false.
  if (value.is_number_float()) return value.get<double>() != 0.0;
  if (value.is_number()) return value.get<std::int64_t>() != 0;
  if (value.is_string()) return !value.get_ref<const std::string&>().empty();
  // What is left is an array or an object, true once it has an element.
  return !value.empty();
}

// Steps the statement to its end, so the caller must have bound its values before.
std::vector<Json> all_rows(SQLite::Statement& select) {
  std::vector<Json> rows;
  while (select.executeStep()) rows.push_back(row_to_object(select));
  return rows;
}

}  // namespace

FeedStore::FeedStore(std::string db_path, StoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

SQLite::Database FeedStore::get_connection() const { return open_with_pragmas(db_path_, {}); }

std::string FeedStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void FeedStore::init_db() {
  SQLite::Database db = get_connection();
  // Both tables are created together or, if a statement throws, neither is.
  SQLite::Transaction transaction(db);
  for (const char* statement : FEED_SCHEMA) db.exec(statement);
  transaction.commit();
}

std::vector<Json> FeedStore::list_feeds(std::int64_t limit) const {
  SQLite::Database db = get_connection();
  // created_at is compared as text, so newest first relies on isoformat writing times that sort in
  // order. A negative limit returns every event.
  SQLite::Statement select(db, "SELECT * FROM feed_events ORDER BY created_at DESC LIMIT ?");
  select.bind(1, limit);
  return all_rows(select);
}

std::optional<Json> FeedStore::add_feed_event(const FeedEvent& event) {
  const std::string id = uuid4();
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  {
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db,
                             "INSERT INTO feed_events (id, event_type, asset_fqn, asset_name, "
                             "description, user_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert.bind(1, id);
    insert.bind(2, event.event_type);
    insert.bind(3, event.asset_fqn);
    insert.bind(4, event.asset_name);
    insert.bind(5, event.description);
    insert.bind(6, event.user_name);
    insert.bind(7, now);
    insert.exec();
    transaction.commit();
  }
  // Reads the stored row back instead of building the result from event, so callers get it in the
  // form that list_feeds returns.
  return find_by_id(db, "feed_events", id, row_to_object);
}

std::vector<Json> FeedStore::list_subscriptions(std::string_view user_id) const {
  SQLite::Database db = get_connection();
  // No ORDER BY, so callers cannot count on any order.
  SQLite::Statement select(db, "SELECT * FROM subscriptions WHERE user_id = ?");
  select.bind(1, std::string(user_id));
  return all_rows(select);
}

std::optional<Json> FeedStore::subscribe(std::string_view user_id, std::string_view asset_fqn,
                                         const Json& event_types) {
  const std::string now = now_text();
  // Null or an empty list falls back to both defaults, so a subscription to no event type cannot
  // be made this way. Two plain strings in braces make a JSON array, not an object.
  const std::string types = json_dumps(given(event_types) ? event_types : Json{"update", "create"});
  SQLite::Database db = get_connection();
  {
    // One statement: two callers subscribing the same pair at once both succeed on one row.
    SQLite::Transaction transaction(db);
    // On a repeated pair the existing row keeps its id and takes the new event types and time, so
    // created_at tells when the user last subscribed. The id bound below is then discarded.
    SQLite::Statement upsert(
        db,
        "INSERT INTO subscriptions (id, user_id, asset_fqn, event_types, created_at) "
        "VALUES (?, ?, ?, ?, ?) ON CONFLICT(user_id, asset_fqn) DO UPDATE SET "
        "event_types = excluded.event_types, created_at = excluded.created_at");
    upsert.bind(1, uuid4());
    upsert.bind(2, std::string(user_id));
    upsert.bind(3, std::string(asset_fqn));
    upsert.bind(4, types);
    upsert.bind(5, now);
    upsert.exec();
    transaction.commit();
  }
  // Looked up by pair, not by the new id, because after a conflict the row still has its earlier
  // id.
  SQLite::Statement select(db, "SELECT * FROM subscriptions WHERE user_id = ? AND asset_fqn = ?");
  select.bind(1, std::string(user_id));
  select.bind(2, std::string(asset_fqn));
  if (!select.executeStep()) return std::nullopt;
  return row_to_object(select);
}

bool FeedStore::unsubscribe(std::string_view user_id, std::string_view asset_fqn) {
  SQLite::Database db = get_connection();
  SQLite::Transaction transaction(db);
  SQLite::Statement remove(db, "DELETE FROM subscriptions WHERE user_id = ? AND asset_fqn = ?");
  remove.bind(1, std::string(user_id));
  remove.bind(2, std::string(asset_fqn));
  remove.exec();
  transaction.commit();
  // True whether or not a row was there, so repeating the call does no harm; a database error
  // throws instead.
  return true;
}

// One store for the whole process, built at the first call, which also creates the tables.
FeedStore& get_feed_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static FeedStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
