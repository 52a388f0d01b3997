#pragma once
// An analysis result's wire records written out: what the result written from the graph's own
// records is compared with, and a readable form of a built result.
#include <functional>
#include <string>
#include <string_view>

#include "ostrel/lineage/exporters/analysis_result.hpp"
#include "ostrel/lineage/exporters/record_fields.hpp"
#include "ostrel/util/json.hpp"
#include "ostrel/util/json_writer.hpp"

namespace ostrel::lineage::exporters {

// Compact without blanks when `indent` is negative, else indented by `indent` blanks.
inline std::string wire_records_text(const AnalyzeResponse& response, int indent = -1) {
  JsonWriter writer({.format = {.indent = indent}});
  writer.write(response_records(response));
  return writer.text();
}

// The same text handed to `sink` in pieces.
inline void write_wire_records(const AnalyzeResponse& response, int indent,
                               const std::function<void(std::string_view)>& sink) {
  JsonWriter writer({.format = {.indent = indent}, .sink = &sink});
  writer.write(response_records(response));
  writer.finish();
}

// The records as one JSON value, made field by field rather than through the text.
inline Json wire_records_value(const AnalyzeResponse& response) {
  return json_value(response_records(response));
}

}  // namespace ostrel::lineage::exporters
