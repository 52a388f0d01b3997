#pragma once
// Registered data sources in the table datasources of "ostrel.db", their passwords kept only as
// Fernet tokens. The key is OSTREL_ENCRYPTION_KEY, or else a generated key file beside the
// database made while no stored password needs another; never a built-in key.
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/catalog/models/core_assets.hpp"
#include "ostrel/storage/datasource_store/fernet.hpp"
#include "ostrel/storage/sqlite_common/store_connection.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::storage {

inline constexpr const char* ENCRYPTION_KEY_SETTING = "OSTREL_ENCRYPTION_KEY";
inline constexpr std::string_view ENCRYPTION_KEY_FILE = ".encryption_key";

struct DataSourceStoreOptions {
  StoreClock clock = timeutil::utc_now;
};

struct DataSourceQuery {
  std::optional<catalog::DataSourceType> datasource_type{};
  std::optional<catalog::DataSourceStatus> status{};
  std::optional<std::string> search{};  // in name, host or database; empty filters nothing
  std::int64_t skip = 0;
  std::int64_t limit = 100;
};

struct NewDataSource {
  std::string datasource_id;
  std::string name;
  catalog::DataSourceType datasource_type = catalog::DataSourceType::MYSQL;
  std::string host{};
  std::int64_t port = 0;
  std::string database;
  std::optional<std::string> username{};
  std::optional<std::string> password{};  // plain; stored only as a token
  std::optional<Json> connection_params{};
  std::optional<std::string> created_by{};
};

// Null fields stay as stored; an empty text, 0 or an empty mapping is a value.
struct DataSourceChanges {
  std::optional<std::string> name{};
  std::optional<std::string> host{};
  std::optional<std::int64_t> port{};
  std::optional<std::string> database{};
  std::optional<std::string> username{};
  std::optional<std::string> password{};
  std::optional<catalog::DataSourceStatus> status{};
  std::optional<Json> connection_params{};
};

using DataSourceWithPassword = std::pair<catalog::DataSource, std::optional<std::string>>;

class DataSourceStore {
 public:
  explicit DataSourceStore(std::string db_path = "data/ostrel.db",
                           DataSourceStoreOptions options = {});

  const std::string& db_path() const { return db_path_; }
  SQLite::Database get_connection() const;
  std::optional<std::string> encrypt_password(const std::optional<std::string>& password) const;
  std::optional<std::string> decrypt_password(
      const std::optional<std::string>& encrypted_password) const;
  // `include_password` only demands that the stored token decrypts; the record always carries
  // the token, never the plain password.
  catalog::DataSource row_to_datasource(const SQLite::Statement& row,
                                        bool include_password = false) const;

  std::optional<catalog::DataSource> get_datasource(std::string_view datasource_id,
                                                    bool include_password = false) const;
  // The one way a plain password leaves the store.
  std::optional<DataSourceWithPassword> get_datasource_with_decrypted_password(
      std::string_view datasource_id) const;
  std::vector<catalog::DataSource> list_datasources(const DataSourceQuery& query = {}) const;
  std::optional<catalog::DataSource> create_datasource(const NewDataSource& datasource);
  std::optional<catalog::DataSource> update_datasource(std::string_view datasource_id,
                                                       const DataSourceChanges& changes = {});
  std::optional<catalog::DataSource> update_last_connected(std::string_view datasource_id,
                                                           bool success = true);
  bool delete_datasource(std::string_view datasource_id);

 private:
  void init_db();
  std::string now_text() const;

  std::string db_path_;
  DataSourceStoreOptions options_;
  Fernet _cipher;
};

// The one store of the process, on data_file("ostrel.db").
DataSourceStore& get_datasource_store();

}  // namespace ostrel::storage
