/*
 * Gives route modules their common request handling. guarded wraps a handler so that two kinds of
 * exception become replies. QueryReader gathers failures while a handler reads its query values,
 * and finish throws them together; read_json_body decodes a body under bounds and turns the first
 * problem it finds into an exception. Both therefore count on guarded, or on a caller that catches
 * the same types, to answer the client.
 */
#include "ostrel/server/api/routers/route_support.hpp"

#include <charconv>
#include <variant>

#include "ostrel/server/api/routers/body_json.hpp"
#include "ostrel/server/api/routers/per_user_quota.hpp"

namespace ostrel::server::api::routers {
namespace {

FieldError query_error(const std::string& name, std::string type, std::string message) {
  return FieldError{
      .field = name, .message = std::move(message), .type = std::move(type), .location = {name}};
}

// The field is empty and the location is just index 0, because the error concerns the body as a
// whole and not a named member.
RequestValidationError body_error(std::string message) {
  return RequestValidationError(ValidationError("body", {FieldError{.field = "",
                                                                    .message = std::move(message),
                                                                    .type = "json_invalid",
                                                                    .location = {std::size_t{0}}}}),
                                "body");
}

}  // namespace

httplib::Server::Handler guarded(RouteHandler handler) {
  // The closure takes the handler over by move, so it does not depend on the lifetime of the
  // caller's object.
  return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
    try {
      handler(req, res);
    } catch (const HttpError& error) {
      routing::send_http_error(res, error);
    } catch (const RequestValidationError& failure) {
      routing::send_validation_error(res, failure);
    }
  };
}

// A parameter that is present but empty gives an empty string, which callers can tell from the
// nullopt of an absent one.
std::optional<std::string> QueryReader::text(const std::string& name) {
  if (!req_.has_param(name)) return std::nullopt;
  return req_.get_param_value(name);
}

// Only absence is an error: ?fqn= passes with an empty text. What is returned for an absent
// parameter is a placeholder, not to be used before finish.
std::string QueryReader::required_text(const std::string& name) {
  if (!req_.has_param(name)) {
    errors_.push_back(query_error(name, "missing", "Field required"));
    return {};
  }
  return req_.get_param_value(name);
}

std::string QueryReader::text_or(const std::string& name, std::string fallback) {
  return req_.has_param(name) ? req_.get_param_value(name) : std::move(fallback);
}

int QueryReader::integer_or(const std::string& name, int fallback,
                            std::optional<std::pair<int, int>> bounds) {
  if (!req_.has_param(name)) return fallback;
  const std::string raw = req_.get_param_value(name);
  std::string_view digits = raw;
  // from_chars accepts a minus sign but no plus, so a leading plus is dropped and +5 reads as 5.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  // Wider than int so that 3000000000 still parses and can be compared with the bounds: as a limit
  // it is reported as above 1000, not as unparsable.
  long long value = 0;
  const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Parsing must reach the last character, so 12abc fails although 12 was read; a number beyond
  // long long fails through status.
  if (digits.empty() || status != std::errc() || end != digits.data() + digits.size()) {
    errors_.push_back(query_error(name, "int_parsing",
                                  "Input should be a valid integer, unable to parse string as an "
                                  "integer"));
    return fallback;
  }
  // Both bounds are inclusive: with 0 to 1000, -1 fails here and 0 passes. The fallback itself is
  // not measured against them.
  if (bounds && value < bounds->first) {
    errors_.push_back(
        query_error(name, "greater_than_equal",
                    "Input should be greater than or equal to " + std::to_string(bounds->first)));
    return fallback;
  }
  if (bounds && value > bounds->second) {
    errors_.push_back(
        query_error(name, "less_than_equal",
                    "Input should be less than or equal to " + std::to_string(bounds->second)));
    return fallback;
  }
  // Matters when the bounds are absent or wider than int: the cast below would otherwise change a
  // value such as 3000000000.
  if (value < INT32_MIN || value > INT32_MAX) {
    errors_.push_back(query_error(name, "int_parsing",
                                  "Input should be a valid integer, unable to parse string as an "
                                  "integer"));
    return fallback;
  }
  return static_cast<int>(value);
}

// Call this after the last read and before using any value; a failure recorded later would go
// unreported.
void QueryReader::finish() const {
  if (!errors_.empty()) throw RequestValidationError(ValidationError("query", errors_), "query");
}

std::size_t max_text_field_bytes() {
  // Evaluated on the first call and kept for the life of the process, so a later change of the
  // setting has no effect.
  static const std::size_t bytes =
      count_setting(MAX_TEXT_FIELD_VARIABLE, DEFAULT_MAX_TEXT_FIELD_BYTES);
  return bytes;
}

Json read_json_body(const httplib::Request& req, BodyReading reading) {
  // Handlers and the JSON writer walk values recursively: a bound keeps them on the stack.
  BodyBounds bounds{.max_nesting = MAX_BODY_NESTING};
  // A 10 KB body cannot hold a 64 KB text, so with the default limit the text bound is set only
  // for bodies above 65536 bytes.
  if (!reading.long_texts && req.body.size() > max_text_field_bytes()) {
    bounds.max_text = max_text_field_bytes();
  }
  BodyJson body = decode_body_json(req.body, bounds);
  // The problems are tested in a fixed order and the first one wins; the value is taken only when
  // none is reported.
  if (body.too_deep) {
    throw body_error("JSON nested deeper than " + std::to_string(MAX_BODY_NESTING) + " levels");
  }
  if (body.oversized) {
    std::string field;
    // Joins keys and array indexes with dots: the steps rules, 2, tags become rules.2.tags. This
    // has to run before the location is moved into the error.
    for (const auto& step : body.oversized->location) {
      if (!field.empty()) field += '.';
      field += std::holds_alternative<std::string>(step)
                   ? std::get<std::string>(step)
                   : std::to_string(std::get<std::size_t>(step));
    }
    throw RequestValidationError(
        ValidationError("body", {FieldError{.field = field,
                                            .message = "Dictionary should have at most " +
                                                       std::to_string(MAX_OBJECT_MEMBERS) +
                                                       " items after validation, not " +
                                                       std::to_string(body.oversized->members),
                                            .type = "too_long",
                                            .location = std::move(body.oversized->location)}}),
        "body");
  }
  if (body.invalid) throw body_error("JSON decode error");
  if (body.long_text_holder) {
    throw HttpError(413, *body.long_text_holder + " is longer than " +
                             std::to_string(max_text_field_bytes()) + " bytes");
  }
  // A member is not moved implicitly on return; the explicit move spares copying the whole
  // document.
  return std::move(body.value);
}

}  // namespace ostrel::server::api::routers
