#pragma once
// The callers and replies the ingestion route modules share.
#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>

#include "ostrel/catalog/models/permission.hpp"
#include "ostrel/server/api/routers/per_user_quota.hpp"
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

// How many files and bytes one user uploads an hour (database files and DDL alike): one user
// cannot fill the server's disk for everyone else.
inline constexpr const char* UPLOADS_PER_HOUR_VARIABLE = "OSTREL_UPLOADS_PER_USER_PER_HOUR";
inline constexpr std::size_t DEFAULT_UPLOADS_PER_HOUR = 60;
inline constexpr const char* UPLOAD_BYTES_PER_HOUR_VARIABLE =
    "OSTREL_UPLOAD_BYTES_PER_USER_PER_HOUR";
inline constexpr std::size_t DEFAULT_UPLOAD_BYTES_PER_HOUR = std::size_t{4} << 30;

// The bytes of one upload, admitted by the user's hourly allowance: 429 with Retry-After when
// the user has made its uploads of the hour. The request's declared length is reserved at once
// (413 when the allowance no longer holds it), so uploads running at once share one allowance;
// a request without a length reserves `largest` or what is left. `allowed()` is what the file
// may take, and what was not read goes back when the upload ends, kept or not.
class UploadAdmission {
 public:
  UploadAdmission(std::string user_id, const httplib::Request& req, std::size_t largest);
  UploadAdmission(const UploadAdmission&) = delete;
  UploadAdmission& operator=(const UploadAdmission&) = delete;
  ~UploadAdmission();

  std::size_t allowed() const { return reservation_ ? reservation_->units : 0; }
  void read(std::size_t bytes) { read_ += bytes; }

 private:
  std::optional<PerUserAllowance::Reservation> reservation_;
  std::size_t read_ = 0;
};

// The refusal of a file over what the user's allowance still takes.
inline constexpr const char* UPLOAD_ALLOWANCE_USED =
    "Upload allowance of the hour used up; try again later";

}  // namespace ostrel::server::api::routers::ingestion_support
