#pragma once
// Query values the generic reader does not cover: booleans and enumeration values, refused with
// the framework's 422 entries.
#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

#include "ostrel/lineage/models/enums.hpp"
#include "ostrel/server/api/routers/route_support.hpp"

namespace ostrel::server::api::routers::ingestion_support {

// "true"/"false" and their usual spellings, as the framework accepts them.
std::optional<bool> parse_bool(std::string text);

void throw_query_error(const std::string& name, std::string type, std::string message);

template <class E>
std::optional<E> query_enum(const httplib::Request& req, const std::string& name) {
  if (!req.has_param(name)) return std::nullopt;
  const std::string text = req.get_param_value(name);
  std::vector<std::string> values;
  for (E member : lineage::values<E>()) {
    if (lineage::to_string(member) == text) return member;
    values.emplace_back(lineage::to_string(member));
  }
  throw_query_error(name, "enum", lineage::expected_values_message({values.begin(), values.end()}));
  return std::nullopt;
}

}  // namespace ostrel::server::api::routers::ingestion_support
