#pragma once
// The business glossary under "/api/v1/glossary": the term forest, single terms with their
// children, creation, updates with parent changes, deletion, related assets, each caller's
// favourite terms and the glossary's counts.
#include "ostrel/server/api/routing/router.hpp"
#include "ostrel/util/json.hpp"

#include <string>
#include <vector>

namespace ostrel::server::api::routers::glossary {

// A store term as GlossaryTermOut: `related_fqns` for the term itself, an empty list for every
// nested child at any depth.
Json term_to_out(const Json& term, const std::vector<std::string>& related_fqns);

// Prefix "/v1/glossary", tag "glossary".
routing::Router router();

}  // namespace ostrel::server::api::routers::glossary
