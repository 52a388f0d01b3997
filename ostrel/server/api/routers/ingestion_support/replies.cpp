#include "ostrel/server/api/routers/ingestion_support/replies.hpp"

#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routers/per_user_quota.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"

namespace ostrel::server::api::routers::ingestion_support {

server::auth::models::UserInDB current_user(const httplib::Request& req) {
  return server::auth::core::get_current_active_user(req);
}

server::auth::models::UserInDB user_with(const httplib::Request& req,
                                         catalog::Permission permission) {
  return server::auth::core::PermissionChecker(permission)(req);
}

void send_success(httplib::Response& res, const std::string& message, Json data) {
  send_envelope(res, true, 0, message, std::move(data));
}

void send_failure(httplib::Response& res, int code, const std::string& message) {
  send_envelope(res, false, code, message);
}

namespace {

PerUserQuota& upload_count() {
  static PerUserQuota quota(count_setting(UPLOADS_PER_HOUR_VARIABLE, DEFAULT_UPLOADS_PER_HOUR),
                            std::chrono::hours(1));
  return quota;
}

PerUserAllowance& upload_bytes() {
  static PerUserAllowance allowance(
      count_setting(UPLOAD_BYTES_PER_HOUR_VARIABLE, DEFAULT_UPLOAD_BYTES_PER_HOUR),
      std::chrono::hours(1));
  return allowance;
}

}  // namespace

UploadAdmission::UploadAdmission(std::string user_id) : user_id_(std::move(user_id)) {
  if (const auto wait = upload_count().take(user_id_); wait.count() > 0) {
    throw HttpError(429, "Too many uploads in the last hour; try again later",
                    {{"Retry-After", std::to_string(wait.count())}});
  }
  allowed_ = upload_bytes().remaining(user_id_);
}

UploadAdmission::~UploadAdmission() { upload_bytes().spend(user_id_, read_); }

}  // namespace ostrel::server::api::routers::ingestion_support
