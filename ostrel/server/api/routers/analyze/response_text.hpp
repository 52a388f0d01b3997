#pragma once
// The JSON text of an analysis result, written record by record: the same text as the result's
// whole JSON value would give, without holding that value for a large graph at once.
#include <string>

#include "ostrel/server/api/schemas/analysis.hpp"

namespace ostrel::server::api::routers::analyze {

// Compact without blanks when `indent` is negative, else indented by `indent` blanks.
std::string response_json_text(const schemas::AnalyzeResponse& response, int indent = -1);

}  // namespace ostrel::server::api::routers::analyze
