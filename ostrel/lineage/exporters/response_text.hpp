#pragma once
// The JSON text of an analysis result, written record by record: the same text as the result's
// whole JSON value would give, without holding that value for a large graph at once.
#include <functional>
#include <string>
#include <string_view>

#include "ostrel/lineage/exporters/analysis_result.hpp"
#include "ostrel/lineage/exporters/analyze_response.hpp"

namespace ostrel::lineage::exporters {

struct ResponseTextOptions {
  // Threads that format the records of a long list, handed to the sink in order; no more than
  // the machine has, and at most eight.
  unsigned threads = 1;
};

// The text of what `shown` shows, written from the graph's own records (the wire records of a
// large result are never made): compact without blanks when `indent` is negative, else indented
// by `indent` blanks. Handed to `sink` in pieces of about a megabyte, in order, so that printing
// a large result never holds all of its text.
void write_response_json(const ShownGraph& shown, int indent,
                         const std::function<void(std::string_view)>& sink,
                         const ResponseTextOptions& options = {});

}  // namespace ostrel::lineage::exporters
