#pragma once
// What every wire record shares: a strict reader for request bodies, nulls for absent optional
// values, and the JSON text form. The analysis result is written here; the server's other records
// take the same helpers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ostrel/lineage/models/field_reader.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/json_writer.hpp"
#include "ostrel/util/time.hpp"

namespace ostrel::lineage::exporters {

using lineage::detail::FieldReader;
using lineage::detail::REQUIRED;

// Bodies come from outside: integers must be JSON integers, never whole floats.
inline FieldReader wire_reader(std::string record, const Json& input) {
  return FieldReader(std::move(record), input, {.strict_scalars = true});
}

template <class T>
Json optional_json(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

inline Json optional_json(const std::optional<timeutil::TimePoint>& value) {
  return value ? Json(timeutil::isoformat(*value)) : Json(nullptr);
}

template <class Record>
Json records_json(const std::vector<Record>& records) {
  Json out = Json::array();
  for (const Record& record : records) out.push_back(record.to_json());
  return out;
}

template <class E>
Json enums_json(const std::vector<E>& members) {
  Json out = Json::array();
  for (E member : members) out.push_back(std::string(lineage::to_string(member)));
  return out;
}

// Compact without blanks, or indented by `indent`; text stays UTF-8. SQL read from a file may
// hold bytes that are no UTF-8: they become U+FFFD rather than failing the whole reply.
template <class Record>
std::string to_json_text(const Record& record, int indent = -1) {
  JsonWriter writer({.format = {.indent = indent}});
  writer.write(record.to_json());
  return writer.text();
}

}  // namespace ostrel::lineage::exporters
