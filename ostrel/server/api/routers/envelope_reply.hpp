#pragma once
// Replies in the envelope {"success", "code", "message", "data"}, with HTTP status 200: a
// success with its data, or a refusal with its code and message and null data.
#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ostrel/server/api/routers/route_support.hpp"
#include "ostrel/server/api/schemas/envelope.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers {

// The envelope around data already in JSON, for modules whose code or data has no schema.
inline void send_envelope(httplib::Response& res, bool success, std::int64_t code,
                          std::string_view message, Json data = nullptr) {
  Json body = Json::object();
  body["success"] = success;
  body["code"] = code;
  body["message"] = message;
  body["data"] = std::move(data);
  send_json(res, body);
}

template <class T>
void send_success(httplib::Response& res, std::string message, std::optional<T> data) {
  send_json(res,
            schemas::ApiResponse<T>{
                .success = true, .code = 0, .message = std::move(message), .data = std::move(data)}
                .to_json());
}

inline void send_success(httplib::Response& res, std::string message) {
  send_json(res,
            schemas::ApiResponse<schemas::NoData>{
                .success = true, .code = 0, .message = std::move(message)}
                .to_json());
}

inline void send_refusal(httplib::Response& res, std::int64_t code, std::string message) {
  send_json(res,
            schemas::ApiResponse<schemas::NoData>{
                .success = false, .code = code, .message = std::move(message)}
                .to_json());
}

// A refusal whose HTTP status is its code as well, for a route whose callers read the status.
inline void send_refusal_as_status(httplib::Response& res, std::int64_t code, std::string message) {
  send_json(res,
            schemas::ApiResponse<schemas::NoData>{
                .success = false, .code = code, .message = std::move(message)}
                .to_json(),
            static_cast<int>(code));
}

}  // namespace ostrel::server::api::routers
