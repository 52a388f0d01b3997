#include "ostrel/server/api/routers/ingestion_support/replies.hpp"

#include "ostrel/server/api/routers/envelope_reply.hpp"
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

}  // namespace ostrel::server::api::routers::ingestion_support
