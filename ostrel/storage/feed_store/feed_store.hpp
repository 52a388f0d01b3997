#pragma once
// The feed of catalogue events and users' subscriptions to assets, in ostrel.db. Records are
// JSON objects keyed by column name; a subscription's event types stay JSON text.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/sqlite_common/json_rows.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

struct FeedEvent {
  std::string event_type;
  std::string asset_fqn{};
  std::string asset_name{};
  std::string description{};
  std::string user_name{};
};

class FeedStore {
 public:
  explicit FeedStore(std::string db_path = "data/ostrel.db", StoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  SQLite::Database get_connection() const;

  // Newest first; a negative limit lists every event.
  std::vector<Json> list_feeds(std::int64_t limit = 50) const;
  std::optional<Json> add_feed_event(const FeedEvent& event);
  std::vector<Json> list_subscriptions(std::string_view user_id) const;
  // One row per user and asset: a repeated subscribe replaces the types and the stamp and keeps
  // the id. Types that are none or empty become ["update", "create"].
  std::optional<Json> subscribe(std::string_view user_id, std::string_view asset_fqn,
                                const Json& event_types = nullptr);
  // True whether or not a subscription matched.
  bool unsubscribe(std::string_view user_id, std::string_view asset_fqn);

 private:
  void init_db();
  std::string now_text() const;

  std::string db_path_;
  StoreOptions options_;
};

FeedStore& get_feed_store();

}  // namespace ostrel::storage
