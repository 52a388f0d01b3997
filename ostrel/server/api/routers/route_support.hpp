#pragma once
// What every route module shares: HTTP errors with their {"detail": ...} bodies, the reading of
// query values with the 422 list of failed fields, and the guard that turns a handler's HTTP
// errors into their replies.
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ostrel/server/api/routing/http_error.hpp"
#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routers {

using routing::HttpError;
using routing::RequestValidationError;
using routing::send_json;

// Refuses a request whose caller is not an authenticated, active user by throwing HttpError
// (401 or 403); returns normally otherwise.
using CurrentUserCheck = std::function<void(const httplib::Request&)>;

// The route paths are mounted under this prefix.
inline constexpr std::string_view API_PREFIX = "/api";

using RouteHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Runs `handler`; HttpError becomes its status and detail, RequestValidationError a 422 with its
// list. Anything else leaves for the application's error layer, which logs it and answers 500.
httplib::Server::Handler guarded(RouteHandler handler);

// The most records one page of a list route holds.
inline constexpr int MAX_PAGE_SIZE = 1000;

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
  // "limit" of a list route: 0 to MAX_PAGE_SIZE.
  int page_limit(int fallback) {
    return integer_or("limit", fallback, std::pair{0, MAX_PAGE_SIZE});
  }
  // "skip" of a list route: 0 or more.
  int page_skip() { return integer_or("skip", 0, std::pair{0, INT32_MAX}); }
  void finish() const;

 private:
  const httplib::Request& req_;
  std::vector<FieldError> errors_;
};

// How many arrays and objects a request body may open inside each other.
inline constexpr std::size_t MAX_BODY_NESTING = 256;

// The longest text (a value or a key) a request body may hold, 413 beyond it: every reader of
// a stored record is sent its texts again.
inline constexpr const char* MAX_TEXT_FIELD_VARIABLE = "OSTREL_MAX_TEXT_FIELD_BYTES";
inline constexpr std::size_t DEFAULT_MAX_TEXT_FIELD_BYTES = 64 * 1024;
std::size_t max_text_field_bytes();

struct BodyReading {
  // The body carries SQL to analyse, whose length its own budget bounds.
  bool long_texts = false;
};

// The JSON of a request body; text that is no JSON, or nested deeper than MAX_BODY_NESTING,
// fails as a request value; a text longer than max_text_field_bytes() fails with 413 unless
// `reading` allows long texts.
Json read_json_body(const httplib::Request& req, BodyReading reading = {});

// The body read as a wire record; its failed fields are request values.
template <class Record>
Record read_body(const httplib::Request& req, BodyReading reading = {}) {
  Json body = read_json_body(req, reading);
  try {
    return Record::from_json(body);
  } catch (const ValidationError& error) {
    throw RequestValidationError(error, "body");
  }
}

}  // namespace ostrel::server::api::routers
