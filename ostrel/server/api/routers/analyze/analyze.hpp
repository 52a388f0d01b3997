#pragma once
// The analysis routes: POST /api/analyze resolves SQL text with optional inline table schemas;
// GET /api/analyze/analysis/{analysis_id} returns an analysis saved in a graph store. Neither
// asks for a token; both run on the server's worker threads.
#include <memory>
#include <string>

#include "ostrel/lineage/metadata/base.hpp"
#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/server/api/schemas/analysis.hpp"

namespace ostrel::server::api::routers::analyze {

// The provider over the request's inline table schemas; null when it has none.
std::shared_ptr<const ostrel::lineage::metadata::MetadataProvider> build_metadata_provider(
    const schemas::AnalyzeRequest& req);

// Parses and resolves one request; the result's JSON text. HttpError 422 "Parse error: ..." when
// the parse fails.
std::string analyze(schemas::AnalyzeRequest req);

// Prefix "/analyze", tag "analyze".
routing::Router router();

}  // namespace ostrel::server::api::routers::analyze
