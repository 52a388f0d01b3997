#pragma once
// Errors a handler raises to end its request with an HTTP status: HttpError with the body
// {"detail": text}, RequestValidationError with the 422 list of the request values that failed.
// The route table turns both into replies; anything else is an unhandled error.
#include <httplib.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routing {

class HttpError : public Error {
 public:
  HttpError(int status, std::string detail,
            std::vector<std::pair<std::string, std::string>> headers = {})
      : Error(detail), status_(status), detail_(std::move(detail)), headers_(std::move(headers)) {}
  int status() const { return status_; }
  const std::string& detail() const { return detail_; }
  const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }

 private:
  int status_;
  std::string detail_;
  std::vector<std::pair<std::string, std::string>> headers_;
};

// Located under "query", "path" or "body". Failures of records a handler builds later are no
// such error.
class RequestValidationError : public Error {
 public:
  RequestValidationError(ValidationError error, std::string where)
      : Error(error.what()), error_(std::move(error)), where_(std::move(where)) {}
  const ValidationError& error() const { return error_; }
  const std::string& where() const { return where_; }

 private:
  ValidationError error_;
  std::string where_;
};

void send_json(httplib::Response& res, const Json& body, int status = 200);

// Writes the reply of an HttpError or a RequestValidationError.
void send_http_error(httplib::Response& res, const HttpError& error);
void send_validation_error(httplib::Response& res, const RequestValidationError& failure);

}  // namespace ostrel::server::api::routing
