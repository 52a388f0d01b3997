#include "ostrel/server/api/routers/governance/governance_support.hpp"

#include "ostrel/server/api/routers/envelope_reply.hpp"
#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/auth/core/dependencies.hpp"
#include "ostrel/util/pyfloat.hpp"

namespace ostrel::server::api::routers::governance {

auth::models::UserInDB admit(const httplib::Request& req) {
  return auth::core::get_current_active_user(req);
}

void reply(httplib::Response& res, std::string_view message, Json data) {
  send_envelope(res, true, 0, message, std::move(data));
}

void reply_failure(httplib::Response& res, std::int64_t code, std::string_view message) {
  send_envelope(res, false, code, message);
}

Json mean_or_zero(double sum, std::int64_t count) {
  if (count == 0) return 0;
  return py_round(sum / static_cast<double>(count), 1);
}

Json read_object_body(const httplib::Request& req) {
  if (req.body.empty()) {
    throw RequestValidationError(ValidationError("body", {FieldError{.field = "",
                                                                     .message = "Field required",
                                                                     .type = "missing",
                                                                     .location = {}}}),
                                 "body");
  }
  Json body = read_json_body(req);
  if (!body.is_object()) {
    throw RequestValidationError(
        ValidationError("body", {FieldError{.field = "",
                                            .message = "Input should be a valid dictionary",
                                            .type = "dict_type",
                                            .location = {}}}),
        "body");
  }
  return body;
}

}  // namespace ostrel::server::api::routers::governance
