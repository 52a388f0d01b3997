/*
 * Writes JSON replies; both error forms end in the same writer, differing only in body, status and
 * extra headers.
 */
#include "ostrel/server/api/routing/http_error.hpp"

#include "ostrel/server/api/schemas/validation_detail.hpp"

namespace ostrel::server::api::routing {

void send_json(httplib::Response& res, const Json& body, int status) {
  res.status = status;
  // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
  // would throw while the reply is being written.
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void send_http_error(httplib::Response& res, const HttpError& error) {
  for (const auto& [name, value] : error.headers()) res.set_header(name, value);
  send_json(res, Json::object({{"detail", error.detail()}}), error.status());
}

void send_validation_error(httplib::Response& res, const RequestValidationError& failure) {
  send_json(res, schemas::validation_detail(failure.error(), failure.where()), 422);
}

}  // namespace ostrel::server::api::routing
