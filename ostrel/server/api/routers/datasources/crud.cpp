// Listing, reading, creating, changing and deleting registered data sources.
#include "ostrel/server/api/routers/datasources/handlers.hpp"

#include "ostrel/server/api/routers/ingestion_support/query_values.hpp"
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/storage/datasource_store/datasource_store.hpp"
#include "ostrel/util/uuid.hpp"

namespace ostrel::server::api::routers::datasources {

using catalog::Permission;
using ingestion_support::send_failure;
using ingestion_support::send_success;

// Who may change sources sees their file paths.
DataSourceOutOptions out_options_for(const server::auth::models::UserInDB& reader) {
  // The list and the single read pass these options; the replies to creating and updating use the
  // defaults of datasource_to_out.
  return {.with_file_path =
              server::auth::core::user_has_permission(reader, Permission::ASSET_UPDATE)};
}

void list_datasources(const httplib::Request& req, httplib::Response& res) {
  // Unlike the handlers that change something, the two reads name no permission. The user is kept
  // because the options for the output depend on it.
  const auto caller = ingestion_support::current_user(req);
  storage::DataSourceQuery query;
  query.datasource_type = ingestion_support::query_enum<catalog::DataSourceType>(req, "type");
  query.status = ingestion_support::query_enum<catalog::DataSourceStatus>(req, "status");
  QueryReader reader(req);
  query.search = reader.text("search");
  query.skip = reader.page_skip();
  query.limit = reader.page_limit(100);
  reader.finish();
  Json data = Json::array();
  for (const catalog::DataSource& record :
       storage::get_datasource_store().list_datasources(query)) {
    data.push_back(datasource_to_out(record, out_options_for(caller)));
  }
  send_success(res, "Success", std::move(data));
}

void get_datasource(const httplib::Request& req, httplib::Response& res) {
  const auto caller = ingestion_support::current_user(req);
  auto record = storage::get_datasource_store().get_datasource(req.matches[1].str());
  // Returning the void call ends the handler, so one request gets one reply; the other handlers do
  // the same.
  if (!record) return send_failure(res, 404, "Data source not found");
  send_success(res, "Success", datasource_to_out(*record, out_options_for(caller)));
}

void create_datasource(const httplib::Request& req, httplib::Response& res) {
  const auto user = ingestion_support::user_with(req, Permission::ASSET_CREATE);
  const auto body = read_body<schemas::DataSourceCreate>(req);
  // These are the checks a connection test makes before opening anything. No connection is tried
  // here, so a source whose server is down can still be registered.
  if (auto refusal = connection_fields_refusal({.type = body.type,
                                                .host = body.host,
                                                .port = body.port,
                                                .database = body.database,
                                                .username = body.username,
                                                .password = body.password,
                                                .connection_params = body.connection_params})) {
    return send_failure(res, 400, *refusal);
  }
  // The id is made here and created_by comes from the admitted user, so the request body has no
  // say in either.
  auto record = storage::get_datasource_store().create_datasource(
      {.datasource_id = uuid4(),
       .name = body.name,
       .datasource_type = body.type,
       .host = body.host,
       .port = body.port,
       .database = body.database,
       .username = body.username,
       .password = body.password,
       .connection_params = body.connection_params,
       .created_by = user.id});
  // The reply is built from the record the store hands back, not from the body.
  send_success(res, "Data source created successfully",
               record ? datasource_to_out(*record) : Json(nullptr));
}

// The steps depend on their order: the stored record gives the 404, then the missing account key,
// then the fields the body left out for the check, and the write comes last. The type cannot be
// changed: the check uses the stored one and the store is passed none.
void update_datasource(const httplib::Request& req, httplib::Response& res) {
  ingestion_support::user_with(req, Permission::ASSET_UPDATE);
  const std::string id = req.matches[1].str();
  // Not const, because the stored account key may be copied into it below.
  auto body = read_body<schemas::DataSourceUpdate>(req);
  storage::DataSourceStore& store = storage::get_datasource_store();
  // One read serves the 404, the key and the check. Of the connection parameters just the account
  // key is carried over: other keys missing from a new object are not filled in, and a key the
  // body brings itself is kept.
  auto stored = store.get_datasource(id);
  if (!stored) return send_failure(res, 404, "Data source not found");
  // A reply never carries the service-account key, so an object read back from one must not
  // drop the stored key.
  if (body.connection_params && body.connection_params->is_object() &&
      !body.connection_params->contains("service_account_info") &&
      stored->connection_params.contains("service_account_info")) {
    (*body.connection_params)["service_account_info"] =
        stored->connection_params["service_account_info"];
  }
  // The fields as they will be stored: the body's where given. A stored password was checked
  // when it came.
  if (auto refusal = connection_fields_refusal(
          {.type = stored->type,
           .host = body.host.value_or(stored->host),
           .port = body.port.value_or(stored->port),
           .database = body.database.value_or(stored->database),
           .username = body.username ? body.username : stored->username,
           .password = body.password,
           .connection_params = body.connection_params.value_or(stored->connection_params)})) {
    // Nothing has been written yet, so a refused update leaves the source unchanged. A body with
    // just a port is checked as the stored host together with the new port, since a pair can be
    // wrong where its parts are not.
    return send_failure(res, 400, *refusal);
  }
  // The store gets the body's own optional fields, not the merged values used for the check, so it
  // can tell a field that was given from one that was left out.
  auto record = store.update_datasource(id, {.name = body.name,
                                             .host = body.host,
                                             .port = body.port,
                                             .database = body.database,
                                             .username = body.username,
                                             .password = body.password,
                                             .connection_params = body.connection_params});
  send_success(res, "Data source updated successfully",
               record ? datasource_to_out(*record) : Json(nullptr));
}

void delete_datasource(const httplib::Request& req, httplib::Response& res) {
  // Deleting asks for SYNC_PERMISSION, while creating and updating ask for the asset permissions.
  ingestion_support::user_with(req, ingestion_support::SYNC_PERMISSION);
  const std::string id = req.matches[1].str();
  storage::DataSourceStore& store = storage::get_datasource_store();
  // The lookup separates the two failures: an unknown id is answered with 404, and a deletion that
  // returns false after the source was found with 500.
  if (!store.get_datasource(id)) return send_failure(res, 404, "Data source not found");
  if (store.delete_datasource(id)) return send_success(res, "Data source deleted successfully");
  send_failure(res, 500, "Failed to delete data source");
}

}  // namespace ostrel::server::api::routers::datasources
