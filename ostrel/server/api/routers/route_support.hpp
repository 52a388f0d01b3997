#pragma once
// What every route module shares: HTTP errors with their {"detail": ...} bodies, the reading of
// query values with the 422 list of failed fields, and the guard that turns a handler's failure
// into its reply.
#include <httplib.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers {

// Ends a request with `status` and the body {"detail": detail}.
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

// Values of the request itself that failed their checks, located under "query" or "body": the
// reply is 422 with their list. Failures of records a handler builds later are no such error.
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

// Refuses a request whose caller is not an authenticated, active user by throwing HttpError
// (401 or 403); returns normally otherwise.
using CurrentUserCheck = std::function<void(const httplib::Request&)>;

// The route paths are mounted under this prefix.
inline constexpr std::string_view API_PREFIX = "/api";

void send_json(httplib::Response& res, const Json& body, int status = 200);

using RouteHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Runs `handler`; HttpError becomes its status and detail, RequestValidationError a 422 with its
// list, anything else a logged 500.
httplib::Server::Handler guarded(RouteHandler handler);

// Query values checked like declared parameters: failures collect, `finish` throws them all as
// one RequestValidationError located under "query".
class QueryReader {
 public:
  explicit QueryReader(const httplib::Request& req) : req_(req) {}

  std::optional<std::string> text(const std::string& name);
  std::string required_text(const std::string& name);
  std::string text_or(const std::string& name, std::string fallback);
  // An integer in [minimum, maximum] when bounds are given.
  int integer_or(const std::string& name, int fallback,
                 std::optional<std::pair<int, int>> bounds = std::nullopt);
  void finish() const;

 private:
  const httplib::Request& req_;
  std::vector<FieldError> errors_;
};

// The JSON of a request body; text that is no JSON fails as a request value.
Json read_json_body(const httplib::Request& req);

// The body read as a wire record; its failed fields are request values.
template <class Record>
Record read_body(const httplib::Request& req) {
  Json body = read_json_body(req);
  try {
    return Record::from_json(body);
  } catch (const ValidationError& error) {
    throw RequestValidationError(error, "body");
  }
}

}  // namespace ostrel::server::api::routers
