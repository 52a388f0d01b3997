/*
 * Keeps discussions and their likes in two SQLite tables and returns them as JSON rows. The
 * constructor creates the tables, and every operation then opens its own connection, so calls
 * share only the path and the options. Likes are stored as one row per user and discussion and
 * counted on reading, so there is no counter to keep in step. Changes are committed before the
 * result is read back on the same connection.
 */
#include "ostrel/storage/discussion_store/discussion_store.hpp"

#include <utility>

#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// Run at every construction, hence IF NOT EXISTS. A table that already exists is left as it is, so
// editing a column here does not change existing databases. The primary key on likes allows one
// per user and discussion.
constexpr const char* DISCUSSION_SCHEMA[] = {
    R"(CREATE TABLE IF NOT EXISTS discussions (
    id TEXT PRIMARY KEY,
    asset_fqn TEXT NOT NULL,
    user_id TEXT NOT NULL DEFAULT '',
    user_name TEXT NOT NULL DEFAULT 'Anonymous',
    content TEXT NOT NULL,
    created_at TEXT NOT NULL
))",
    "CREATE INDEX IF NOT EXISTS idx_discussions_asset ON discussions(asset_fqn, created_at DESC)",
    R"(CREATE TABLE IF NOT EXISTS discussion_likes (
    discussion_id TEXT NOT NULL,
    user_id TEXT NOT NULL,
    PRIMARY KEY (discussion_id, user_id),
    FOREIGN KEY (discussion_id) REFERENCES discussions(id) ON DELETE CASCADE
))",
    "CREATE INDEX IF NOT EXISTS idx_discussion_likes_discussion ON "
    "discussion_likes(discussion_id)",
};

}  // namespace

DiscussionStore::DiscussionStore(std::string db_path, StoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

SQLite::Database DiscussionStore::get_connection() const {
  // SQLite keeps this setting per connection, so it must be set at each opening. Without it
  // toggle_like would accept unknown discussions and deletes would leave likes behind.
  return open_with_pragmas(db_path_, {"PRAGMA foreign_keys = ON"});
}

std::string DiscussionStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void DiscussionStore::init_db() {
  SQLite::Database db = get_connection();
  for (const char* statement : DISCUSSION_SCHEMA) db.exec(statement);
}

std::vector<Json> DiscussionStore::list_for_asset(std::string_view asset_fqn, std::int64_t limit,
                                                  std::string_view user_id) const {
  SQLite::Database db = get_connection();
  // dl brings in every like, my only the asking user's. The primary key limits my to one row, so
  // it does not multiply the count. With likes from u1 and u2, u1 gets likes 2 and liked_by_user
  // 1; a discussion without likes counts 0, since COUNT skips the NULL of the outer join.
  SQLite::Statement select(
      db,
      "SELECT d.*, COUNT(dl.user_id) AS likes, "
      "MAX(CASE WHEN my.user_id = ? THEN 1 ELSE 0 END) AS liked_by_user "
      "FROM discussions d "
      "LEFT JOIN discussion_likes dl ON dl.discussion_id = d.id "
      "LEFT JOIN discussion_likes my ON my.discussion_id = d.id AND my.user_id = ? "
      "WHERE d.asset_fqn = ? GROUP BY d.id ORDER BY d.created_at DESC LIMIT ?");
  select.bind(1, std::string(user_id));
  select.bind(2, std::string(user_id));
  select.bind(3, std::string(asset_fqn));
  // SQLite takes a negative limit as no limit.
  select.bind(4, limit);
  std::vector<Json> discussions;
  while (select.executeStep()) discussions.push_back(row_to_object(select));
  return discussions;
}

std::optional<Json> DiscussionStore::create(const NewDiscussion& discussion) {
  const std::string id = uuid4();
  const std::string now = now_text();
  SQLite::Database db = get_connection();
  {
    // If the insert throws, leaving this block without a commit rolls the transaction back.
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db,
                             "INSERT INTO discussions (id, asset_fqn, user_id, user_name, "
                             "content, created_at) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, id);
    insert.bind(2, discussion.asset_fqn);
    insert.bind(3, discussion.user_id);
    // Bound even when empty, so the column default 'Anonymous' does not apply to rows made here.
    insert.bind(4, discussion.user_name);
    insert.bind(5, discussion.content);
    insert.bind(6, now);
    insert.exec();
    transaction.commit();
  }
  return find_by_id(db, "discussions", id, [](const SQLite::Statement& row) {
    Json record = row_to_object(row);
    // The table has no such columns. A new discussion has no likes, so zeros complete the record
    // with the keys that list_for_asset gives.
    record["likes"] = 0;
    record["liked_by_user"] = 0;
    return record;
  });
}

Json DiscussionStore::toggle_like(std::string_view discussion_id, std::string_view user_id) {
  const std::string discussion(discussion_id);
  const std::string user(user_id);
  SQLite::Database db = get_connection();
  bool had_like = false;
  {
    // The look-up and the change share one write lock: two toggles at once never collide.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement find(
        db, "SELECT 1 FROM discussion_likes WHERE discussion_id = ? AND user_id = ?");
    find.bind(1, discussion);
    find.bind(2, user);
    had_like = find.executeStep();
    // Both statements take the discussion first and the user second, so the same binds serve
    // either. For an unknown discussion the insert breaks the foreign key and throws, and nothing
    // is stored.
    SQLite::Statement change(
        db, had_like ? "DELETE FROM discussion_likes WHERE discussion_id = ? AND user_id = ?"
                     : "INSERT INTO discussion_likes (discussion_id, user_id) VALUES (?, ?)");
    change.bind(1, discussion);
    change.bind(2, user);
    change.exec();
    transaction.commit();
  }
  SQLite::Statement count(db,
                          "SELECT COUNT(*) AS cnt FROM discussion_likes WHERE discussion_id = ?");
  count.bind(1, discussion);
  // COUNT without GROUP BY gives one row even when there are no likes, so the step needs no test.
  count.executeStep();
  return Json{{"likes", count.getColumn(0).getInt64()}, {"liked_by_user", had_like ? 0 : 1}};
}

DiscussionStore& get_discussion_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static DiscussionStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
