/*
 * Derives schema fragments from sample JSON values: names become titles, values become types, and
 * an object's fields are combined with the list of required ones.
 */
#include "ostrel/server/api/routing/record_schema.hpp"

#include <algorithm>

namespace ostrel::server::api::routing {

std::string title_of(std::string_view snake_name) {
  std::string out;
  bool start = true;
  for (const char c : snake_name) {
    if (c == '_') {
      out += ' ';
      start = true;
      continue;
    }
    out += start && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    start = false;
  }
  return out;
}

Json value_schema(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return {{"type", "string"}};
    case Json::value_t::boolean:
      return {{"type", "boolean"}};
    case Json::value_t::number_integer:
    // The JSON library stores non-negative parsed integers as unsigned, so both kinds must map to
    // one type.
    case Json::value_t::number_unsigned:
      return {{"type", "integer"}};
    case Json::value_t::number_float:
      return {{"type", "number"}};
    case Json::value_t::array:
      return {{"type", "array"},
              {"items", value.empty() ? Json::object() : value_schema(value.front())}};
    case Json::value_t::object:
      return {{"type", "object"}};
    default:
      return Json::object();
  }
}

// `sample` must be an object. With {"name": "", "limit": 10, "note": null} and "name" required,
// `name` is a string without a default, `limit` an integer with default 10, and `note` has a title
// only.
Json object_schema(std::string_view title, const Json& sample, const Json& required) {
  Json properties = Json::object();
  for (const auto& [field, value] : sample.items()) {
    Json property = value_schema(value);
    property["title"] = title_of(field);
    const bool is_required = std::find(required.begin(), required.end(), field) != required.end();
    if (!is_required && !value.is_null()) property["default"] = value;
    properties[field] = property;
  }
  Json schema = {{"title", std::string(title)}, {"type", "object"}, {"properties", properties}};
  if (!required.empty()) schema["required"] = required;
  return schema;
}

}  // namespace ostrel::server::api::routing
