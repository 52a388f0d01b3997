#pragma once
// The DDL import under "/api/v1/metadata": a user uploads a DDL or SQL file, previews the tables
// it declares against the catalog, and imports them as table, view and column assets. Each
// user's latest upload is held in memory only. Every route asks for a signed-in, active caller.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/storage/asset_store/asset_store.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::metadata {

inline constexpr std::size_t DEFAULT_MAX_DDL_UPLOAD_BYTES = std::size_t{64} << 20;

struct MetadataRouteOptions {
  std::size_t max_upload_bytes = DEFAULT_MAX_DDL_UPLOAD_BYTES;
};

routing::Router router(MetadataRouteOptions options = {});

// One user's upload; replaced whole by that user's next upload.
struct UploadEntry {
  std::string file_id{};
  std::string filename{};
  std::string content{};  // UTF-8
};

std::shared_ptr<const UploadEntry> get_user_file(const std::string& user_id);
void put_user_file(const std::string& user_id, std::shared_ptr<const UploadEntry> entry);

struct ColumnRecord {
  std::string name{};
  std::string data_type{};
  bool is_nullable = true;
  bool is_primary_key = false;
};

// One table the script declares.
struct TableRecord {
  std::string name{};
  std::string fqn{};
  std::string table_type = "BASE TABLE";
  std::string database{};
  std::string schema_name{};
  std::vector<ColumnRecord> columns{};
};

struct ImportOptions {
  std::optional<std::string> dialect{};
  std::optional<std::string> default_database{};
  std::optional<std::string> default_schema{};
  std::optional<std::vector<std::string>> selected_assets{};
  bool overwrite_conflicts = false;

  // A failed field is a request error (422).
  static ImportOptions from_json(const Json& input);
};

struct ImportResult {
  std::int64_t new_databases = 0;
  std::int64_t new_schemas = 0;
  std::int64_t new_tables = 0;
  std::int64_t new_columns = 0;
  std::int64_t updated_tables = 0;
  std::int64_t updated_columns = 0;
  std::int64_t skipped_tables = 0;
  std::int64_t failed_tables = 0;

  Json to_json() const;
};

// Throws HttpError 400 for an unknown dialect or a failed detection.
std::vector<TableRecord> parse_file(
    const std::string& content, const std::optional<std::string>& dialect = std::nullopt,
    const std::optional<std::string>& default_database = std::nullopt,
    const std::optional<std::string>& default_schema = std::nullopt);
// The database, schema, table and column tree ({"databases": [...]}).
Json normalize_extracted(const std::vector<TableRecord>& tables,
                         const std::string& default_database = "",
                         const std::string& default_schema = "");
// One conflict per table whose FQN already names an asset.
Json detect_conflicts(const std::vector<TableRecord>& tables, storage::AssetStore& store);
// Whether the caller may overwrite a stored asset; without one, every overwrite is allowed.
using MayOverwrite = std::function<bool(const catalog::DataAsset& stored)>;
// A table whose stored record or a stored column of it the caller may not overwrite is counted
// failed and left as it is.
ImportResult import_tables(
    const std::vector<TableRecord>& tables, storage::AssetStore& store,
    const std::optional<std::vector<std::string>>& selected_assets = std::nullopt,
    bool overwrite = false, const MayOverwrite& may_overwrite = nullptr);

// Text of an uploaded file: UTF-8 as it is, anything else read as Latin-1.
std::string decode_text(const std::string& bytes);

}  // namespace ostrel::server::api::routers::metadata
