#pragma once
// Comments that users post on catalogue assets and the likes they give them, in ostrel.db.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/sqlite_common/json_rows.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

struct NewDiscussion {
  std::string asset_fqn;
  std::string content;
  std::string user_id{};
  std::string user_name{};
};

class DiscussionStore {
 public:
  explicit DiscussionStore(std::string db_path = "data/ostrel.db", StoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  // Foreign keys on, so a discussion's likes go with it.
  SQLite::Database get_connection() const;

  // Newest first, each with its like count and whether `user_id` likes it (1 or 0).
  std::vector<Json> list_for_asset(std::string_view asset_fqn, std::int64_t limit = 50,
                                   std::string_view user_id = "") const;
  std::optional<Json> create(const NewDiscussion& discussion);
  // Adds the user's like, or takes it back; {"likes": count after, "liked_by_user": 1 or 0}.
  Json toggle_like(std::string_view discussion_id, std::string_view user_id);

 private:
  void init_db();
  std::string now_text() const;

  std::string db_path_;
  StoreOptions options_;
};

DiscussionStore& get_discussion_store();

}  // namespace ostrel::storage
