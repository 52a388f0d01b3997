/*
 * Turns a stored data-source record into the JSON shown to clients, and translates record types
 * into the names the ingestion configuration uses.
 */
#include "ostrel/server/api/routers/datasources/datasources.hpp"

#include "ostrel/server/source_access/asset_prefix.hpp"

namespace ostrel::server::api::routers::datasources {

Json datasource_to_out(const catalog::DataSource& record, DataSourceOutOptions options) {
  schemas::DataSourceOut out;
  out.id = record.id;
  out.name = record.name;
  out.type = record.type;
  out.host = record.host;
  out.port = record.port;
  out.database = record.database;
  // A file source shows as its assets are named, without the folders the file is kept in.
  if (!options.with_file_path) out.database = source_access::asset_prefix(record);
  out.username = record.username;
  out.status = record.status;
  out.last_connected_at = record.last_connected_at;
  // Erasing by key throws on a JSON value that is not an object, so anything else is replaced by
  // an empty object first.
  out.connection_params =
      record.connection_params.is_object() ? record.connection_params : Json::object();
  // Removed from the outgoing copy only; the record keeps it.
  out.connection_params.erase("service_account_info");
  out.created_by = record.created_by;
  out.created_at = timeutil::isoformat(record.created_at);
  out.updated_at = timeutil::isoformat(record.updated_at);
  out.version = record.version;
  return out.to_json();
}

std::string datasource_type_to_ingestion_type(catalog::DataSourceType ds_type) {
  using T = catalog::DataSourceType;
  // Engines can share an ingestion type: REDSHIFT becomes "postgresql" just as POSTGRESQL does. A
  // type without a case here passes under its own name.
  switch (ds_type) {
    case T::POSTGRESQL:
    case T::REDSHIFT:
      return "postgresql";
    case T::TSQL:
      return "sqlserver";
    case T::TRINO:
      return "presto";
    case T::OCEANBASE_ORACLE:
      return "oceanbase";
    default:
      return std::string(lineage::to_string(ds_type));
  }
}

}  // namespace ostrel::server::api::routers::datasources
