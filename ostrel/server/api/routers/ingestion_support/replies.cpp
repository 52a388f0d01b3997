/*
 * Gives the ingestion routes their caller checks, envelope replies and upload limits. An upload
 * passes a count per user first, then reserves bytes from an hourly allowance; the destructor
 * settles the reservation against what was read.
 */
#include "ostrel/server/api/routers/ingestion_support/replies.hpp"

#include <algorithm>
#include <cstdint>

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

// One instance serves every route, and its limit is read once, on the first call.
PerUserQuota& upload_count() {
  static PerUserQuota quota(count_setting(UPLOADS_PER_HOUR_VARIABLE, DEFAULT_UPLOADS_PER_HOUR),
                            std::chrono::hours(1));
  return quota;
}

PerUserAllowance& upload_bytes() {
  static PerUserAllowance allowance(DEFAULT_UPLOAD_BYTES_PER_HOUR, std::chrono::hours(1));
  // Unlike the count above, this limit is looked up again on every call.
  allowance.set_units(count_setting(UPLOAD_BYTES_PER_HOUR_VARIABLE, DEFAULT_UPLOAD_BYTES_PER_HOUR));
  return allowance;
}

}  // namespace

UploadAdmission::UploadAdmission(std::string user_id, const httplib::Request& req,
                                 std::size_t largest) {
  // A wait of zero means the upload is admitted; anything else goes out as Retry-After.
  if (const auto wait = upload_count().take(user_id); wait.count() > 0) {
    throw HttpError(429, "Too many uploads in the last hour; try again later",
                    {{"Retry-After", std::to_string(wait.count())}});
  }
  const bool declared = req.has_header("Content-Length");
  // The smaller value is taken in 64 bits before narrowing. A declared 10 GiB with a largest of 1
  // GiB reserves 1 GiB.
  const std::size_t length =
      declared ? static_cast<std::size_t>(std::min<std::uint64_t>(
                     req.get_header_value<std::uint64_t>("Content-Length"), largest))
               : largest;
  reservation_ = upload_bytes().reserve(user_id, length);
  // Only an undeclared length gets a second try: with a largest of 100 MiB and 30 MiB left, it
  // reserves the 30. A declared length that does not fit is refused.
  if (!reservation_ && !declared) {
    reservation_ = upload_bytes().reserve(user_id, upload_bytes().remaining(user_id));
  }
  if (!reservation_) throw HttpError(413, UPLOAD_ALLOWANCE_USED);
}

UploadAdmission::~UploadAdmission() {
  // With 50 MiB reserved and 20 read, 30 go back. A constructor that throws never gets here, and
  // it holds no reservation then.
  if (reservation_) upload_bytes().settle(*reservation_, read_);
}

}  // namespace ostrel::server::api::routers::ingestion_support
