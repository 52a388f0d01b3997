/*
 * Keeps tasks as rows of one table and hands them out as JSON objects. Each public operation opens
 * its own connection, and with it gives back the file's writer lock on return. Creating fills
 * absent keys with defaults, updating fills them with the stored values, and both read the row
 * again after the commit, so callers see what SQLite stored rather than what they passed.
 */
#include "ostrel/storage/task_store/task_store.hpp"

#include <array>
#include <utility>

#include "ostrel/storage/sqlite_common/store_rows.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/runtime/runtime.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::storage {
namespace {

// create_task binds a value for every column, so the defaults here do not apply to its rows. NOT
// NULL is what refuses an explicit null title, status or priority, and the INTEGER affinity of
// progress stores the text "50" as the number 50.
constexpr const char* TASK_SCHEMA = R"(CREATE TABLE IF NOT EXISTS tasks (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    description TEXT DEFAULT '',
    status TEXT NOT NULL DEFAULT 'todo',
    priority TEXT NOT NULL DEFAULT 'medium',
    assignee_id TEXT DEFAULT NULL,
    tags TEXT DEFAULT '[]',
    due_date TEXT DEFAULT NULL,
    progress INTEGER DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
))";

// What update_task may change, in column order.
constexpr std::array<const char*, 8> UPDATABLE = {
    "title", "description", "status", "priority", "assignee_id", "tags", "due_date", "progress"};

// Without this check an array or a null would look like an object with no keys, and create_task
// would store a task made of defaults.
void require_object(const Json& data) {
  if (!data.is_object()) throw WrongType("task data must be an object");
}

std::optional<Json> task_by_id(SQLite::Database& db, std::string_view task_id) {
  return find_by_id(db, "tasks", task_id, row_to_object);
}

}  // namespace

TaskStore::TaskStore(std::string db_path, StoreOptions options)
    : db_path_(std::move(db_path)), options_(std::move(options)) {
  init_db();
}

SQLite::Database TaskStore::get_connection() const { return open_with_pragmas(db_path_, {}); }

std::string TaskStore::now_text() const { return timeutil::isoformat(options_.clock()); }

void TaskStore::init_db() {
  SQLite::Database db = get_connection();
  db.exec(TASK_SCHEMA);
}

std::vector<Json> TaskStore::list_tasks(const TaskQuery& query) const {
  // The status is compared exactly, so "ALL" is an ordinary status that filters.
  const bool filtered = query.status && !query.status->empty() && *query.status != "all";
  std::string sql = "SELECT * FROM tasks";
  if (filtered) sql += " WHERE status = ?";
  sql += " ORDER BY created_at DESC LIMIT ? OFFSET ?";
  SQLite::Database db = get_connection();
  SQLite::Statement select(db, sql);
  // With a filter the status is parameter 1, the limit 2 and the offset 3; without one the limit
  // is 1 and the offset 2.
  int index = 1;
  if (filtered) select.bind(index++, *query.status);
  select.bind(index++, query.limit);
  select.bind(index, query.skip);
  std::vector<Json> tasks;
  while (select.executeStep()) tasks.push_back(row_to_object(select));
  return tasks;
}

std::optional<Json> TaskStore::get_task(std::string_view task_id) const {
  SQLite::Database db = get_connection();
  return task_by_id(db, task_id);
}

std::optional<Json> TaskStore::create_task(const Json& data) {
  require_object(data);
  const std::string id = uuid4();
  const std::string now = now_text();
  const Json null_value = nullptr;
  // The order must match the column list of the INSERT below, because values are bound by
  // position. A key present with null stays null here and does not take the default.
  const Json row[] = {
      id,
      value_or(data, "title", ""),
      value_or(data, "description", ""),
      value_or(data, "status", "todo"),
      value_or(data, "priority", "medium"),
      value_or(data, "assignee_id", null_value),
      value_or(data, "tags", "[]"),
      value_or(data, "due_date", null_value),
      value_or(data, "progress", 0),
      now,
      now,
  };
  SQLite::Database db = get_connection();
  in_transaction(db, [&] {
    SQLite::Statement insert(db,
                             "INSERT INTO tasks (id, title, description, status, priority, "
                             "assignee_id, tags, due_date, progress, created_at, updated_at) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int index = 1;
    for (const Json& value : row) bind_json(insert, index++, value);
    insert.exec();
  });
  // Reads over a second connection while the first is still open. That works because the
  // transaction has committed and a SELECT does not wait for the writer lock.
  return get_task(id);
}

std::optional<Json> TaskStore::update_task(std::string_view task_id, const Json& data) {
  require_object(data);
  SQLite::Database db = get_connection();
  {
    // The read and the write share one write lock, so a concurrent update is never lost.
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    const std::optional<Json> current = task_by_id(db, task_id);
    // Leaving here without a commit rolls the transaction back.
    if (!current) return std::nullopt;
    SQLite::Statement update(db,
                             "UPDATE tasks SET title = ?, description = ?, status = ?, "
                             "priority = ?, assignee_id = ?, tags = ?, due_date = ?, "
                             "progress = ?, updated_at = ? WHERE id = ?");
    int index = 1;
    for (const char* column : UPDATABLE) {
      // Only the listed columns are looked up, so an "id" or "created_at" in the data has no
      // effect.
      bind_json(update, index++, value_or(data, column, current->at(column)));
    }
    // The stamp moves even when the data is empty.
    update.bind(index++, now_text());
    update.bind(index, std::string(task_id));
    update.exec();
    transaction.commit();
  }
  return task_by_id(db, task_id);
}

bool TaskStore::delete_task(std::string_view task_id) {
  SQLite::Database db = get_connection();
  // The result is dropped, so a missing id and a deleted row look the same to the caller.
  delete_by_id(db, "tasks", task_id);
  return true;
}

TaskStore& get_task_store() {
  // A throwing initialiser leaves the static unset, so the next call tries again.
  static TaskStore store(runtime::data_file("ostrel.db").string());
  return store;
}

}  // namespace ostrel::storage
