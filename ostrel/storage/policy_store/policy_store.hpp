#pragma once
// Quality, governance, retention and access policies, and the results of the quality checks
// run under them, in ostrel.db. Records are JSON objects keyed by column name in column order;
// the tags and rules of a policy and the details of a result come back decoded.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/storage/sqlite_common/json_rows.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

// Empty texts filter nothing; a negative limit lists every row from the offset on.
struct PolicyQuery {
  std::string policy_type{};
  std::string status{};
  std::int64_t skip = 0;
  std::int64_t limit = 100;
};

struct AssetFacts {
  std::string asset_type{};
  std::string domain{};
  std::optional<std::vector<std::string>> tags{};
};

class PolicyStore {
 public:
  explicit PolicyStore(std::string db_path = "data/ostrel.db", StoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  // Foreign keys on, so a policy's results go with it.
  SQLite::Database get_connection() const;

  // The latest updated first.
  std::vector<Json> list_policies(const PolicyQuery& query = {}) const;
  std::optional<Json> get_policy(std::string_view policy_id) const;
  // `data` holds column values; absent keys take the defaults, id and stamps are the store's.
  std::optional<Json> create_policy(const Json& data);
  // Keys present in `data` replace the stored values, read and written in one transaction.
  std::optional<Json> update_policy(std::string_view policy_id, const Json& data);
  bool delete_policy(std::string_view policy_id);

  // `result` needs policy_id and asset_fqn (MissingKey otherwise); returns the newest result of
  // the asset.
  std::optional<Json> save_check_result(const Json& result);
  std::optional<Json> get_latest_check_result(std::string_view asset_fqn) const;
  // Newest first; the later-inserted first among equal stamps.
  std::vector<Json> get_check_history(std::string_view asset_fqn, std::int64_t limit = 20) const;
  // Active policies of the first page whose targets admit the asset.
  std::vector<Json> find_policies_for_asset(std::string_view asset_fqn,
                                            const AssetFacts& facts = {}) const;

 private:
  void init_db();
  std::string now_text() const;

  std::string db_path_;
  StoreOptions options_;
};

Json policy_row_to_dict(const SQLite::Statement& row);
Json check_row_to_dict(const SQLite::Statement& row);
bool policy_matches(const Json& policy, std::string_view asset_fqn, std::string_view asset_type,
                    std::string_view domain, const std::vector<std::string>& tags);

// The one store of the process, on data_file("ostrel.db"); tried again after a failed
// construction.
PolicyStore& get_policy_store();

}  // namespace ostrel::storage
