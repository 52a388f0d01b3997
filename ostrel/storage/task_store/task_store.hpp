#pragma once
// The catalogue's tasks in ostrel.db, as JSON objects keyed by column name in column order.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/sqlite_common/json_rows.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

struct TaskQuery {
  std::optional<std::string> status{};  // none, empty or "all": every status
  std::int64_t limit = 100;             // negative: no limit
  std::int64_t skip = 0;
};

class TaskStore {
 public:
  explicit TaskStore(std::string db_path = "data/ostrel.db", StoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  SQLite::Database get_connection() const;

  // The latest created first.
  std::vector<Json> list_tasks(const TaskQuery& query = {}) const;
  // `data` holds column values; absent keys take the defaults, id and stamps are the store's.
  std::optional<Json> create_task(const Json& data);
  std::optional<Json> get_task(std::string_view task_id) const;
  // Keys present in `data` replace the stored values, read and written in one transaction.
  std::optional<Json> update_task(std::string_view task_id, const Json& data);
  // True whether or not a task matched.
  bool delete_task(std::string_view task_id);

 private:
  void init_db();
  std::string now_text() const;

  std::string db_path_;
  StoreOptions options_;
};

TaskStore& get_task_store();

}  // namespace ostrel::storage
