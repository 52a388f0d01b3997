#pragma once
// The callers and replies the ingestion route modules share.
#include <httplib.h>

#include <cstddef>
#include <string>

#include "ostrel/catalog/models/permission.hpp"
#include "ostrel/server/auth/models/models.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers::ingestion_support {

// The signed-in, active caller; throws the 401 or 403 HttpError otherwise.
server::auth::models::UserInDB current_user(const httplib::Request& req);
// The same, holding `permission` (403 "Permission required: ..." otherwise).
server::auth::models::UserInDB user_with(const httplib::Request& req,
                                         catalog::Permission permission);

// What changes a data source's contents in the catalog: syncing it, deleting it, and creating,
// scheduling or running a pipeline over it (editors and administrators).
inline constexpr catalog::Permission SYNC_PERMISSION = catalog::Permission::ASSET_UPDATE;

// The envelope with code 0 around the data, or with the refusal's code around null.
void send_success(httplib::Response& res, const std::string& message, Json data = nullptr);
void send_failure(httplib::Response& res, int code, const std::string& message);

// Room for the multipart framing and the other form fields around an uploaded file: a route's
// body limit is its file limit plus this, and the upload handler checks the file itself.
inline constexpr std::size_t UPLOAD_ENVELOPE_BYTES = std::size_t{1} << 20;

}  // namespace ostrel::server::api::routers::ingestion_support
