/*
 * Converts a ValidationError into the JSON body of a 422 reply, keeping the order of its errors.
 * Each entry takes just the type, location and message.
 */
#include "ostrel/server/api/schemas/validation_detail.hpp"

#include <string>

namespace ostrel::server::api::schemas {
namespace {

// Errors raised without steps carry only their dotted field.
Json location_json(const FieldError& error, std::string_view where) {
  Json loc = Json::array({std::string(where)});
  // Without steps the dotted field is added whole: "a.b" gives ["body", "a.b"]. If the field is
  // empty too, the location is just where.
  if (error.location.empty()) {
    if (!error.field.empty()) loc.push_back(error.field);
    return loc;
  }
  for (const auto& step : error.location) {
    // Keys stay strings and indices stay numbers, so clients can tell list position 1 from a key
    // "1".
    if (const auto* key = std::get_if<std::string>(&step)) {
      loc.push_back(*key);
    } else {
      loc.push_back(std::get<std::size_t>(step));
    }
  }
  return loc;
}

}  // namespace

Json validation_detail(const ValidationError& error, std::string_view where) {
  Json detail = Json::array();
  for (const FieldError& failure : error.errors()) {
    Json entry = Json::object();
    entry["type"] = failure.type.empty() ? "value_error" : failure.type;
    entry["loc"] = location_json(failure, where);
    entry["msg"] = failure.message;
    detail.push_back(std::move(entry));
  }
  return Json::object({{"detail", std::move(detail)}});
}

}  // namespace ostrel::server::api::schemas
