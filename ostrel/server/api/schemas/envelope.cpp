/*
 * Implements the two envelopes that carry no data: ApiResponse over NoData and ErrorResponse. Both
 * refuse a non-null data through one check and are written by one builder, so their key order
 * cannot drift apart. They differ in their defaults and in that an error needs a message.
 */
#include "ostrel/server/api/schemas/envelope.hpp"

namespace ostrel::server::api::schemas {
namespace {

// Over nothing, `data` takes null only.
void read_no_data(FieldReader& reader, const Json& input) {
  // Testing has first keeps at from being called on a missing key. The failure is only recorded
  // here, so this must run before finish.
  if (reader.has("data") && !input.at("data").is_null()) {
    reader.fail({"data", "Input should be None", "none_required", {std::string("data")}});
  }
}

Json envelope_json(bool success, std::int64_t code, const std::string& message) {
  Json out = Json::object();
  out["success"] = success;
  out["code"] = code;
  out["message"] = message;
  out["data"] = nullptr;
  return out;
}

}  // namespace

ApiResponse<NoData> ApiResponse<NoData>::from_json(const Json& input) {
  FieldReader reader = wire_reader("ApiResponse", input);
  ApiResponse out;
  reader.boolean("success", out.success);
  reader.integer("code", out.code);
  reader.text("message", out.message);
  read_no_data(reader, input);
  reader.finish();
  return out;
}

Json ApiResponse<NoData>::to_json() const { return envelope_json(success, code, message); }

ErrorResponse ErrorResponse::from_json(const Json& input) {
  FieldReader reader = wire_reader("ErrorResponse", input);
  ErrorResponse out;
  reader.boolean("success", out.success);
  reader.integer("code", out.code);
  reader.text("message", out.message, REQUIRED);
  read_no_data(reader, input);
  reader.finish();
  return out;
}

Json ErrorResponse::to_json() const { return envelope_json(success, code, message); }

}  // namespace ostrel::server::api::schemas
