#pragma once
// The API schema's description of a wire record, read off the record itself: its fields and
// their types from the JSON of a default record, the required ones from what its reader refuses
// in an empty object, and its documentation texts where it declares them.
//
//   components["TeamCreate"] = record_schema<schemas::TeamCreate>("TeamCreate");
#include <string>
#include <string_view>

#include "ostrel/util/errors.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::server::api::routing {

// "data_type" -> "Data Type", as the framework titles a field, a parameter or an operation.
std::string title_of(std::string_view snake_name);

// A JSON value's type as the schema writes it; null, an empty list's items and a nested object
// stay open ({}), as the default record cannot tell more.
Json value_schema(const Json& value);

// The fields `reader` refuses as missing in an empty object.
template <class Reader>
Json missing_fields(Reader&& reader) {
  Json required = Json::array();
  try {
    reader(Json::object());
  } catch (const ValidationError& error) {
    for (const FieldError& field : error.errors()) {
      if (field.type == "missing" && field.location.size() == 1) required.push_back(field.field);
    }
  }
  return required;
}

// An object of `sample`'s fields: their types, their values as defaults unless required or null.
Json object_schema(std::string_view title, const Json& sample, const Json& required);

template <class Record>
Json record_schema(std::string_view title) {
  const Json sample = Record{}.to_json();
  Json required = Json::array();
  if constexpr (requires { Record::from_json(Json::object()); }) {
    required = missing_fields([](const Json& input) { Record::from_json(input); });
  }
  Json schema = object_schema(title, sample, required);
  if constexpr (requires { Record::DESCRIPTION; }) {
    schema["description"] = std::string(Record::DESCRIPTION);
  }
  if constexpr (requires { Record::FIELD_DESCRIPTIONS; }) {
    for (const auto& [field, text] : Record::FIELD_DESCRIPTIONS) {
      if (schema["properties"].contains(field)) {
        schema["properties"][std::string(field)]["description"] = std::string(text);
      }
    }
  }
  return schema;
}

}  // namespace ostrel::server::api::routing
