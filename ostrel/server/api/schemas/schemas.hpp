#pragma once
// Every record that crosses the HTTP API as a request body or a reply.
#include "ostrel/server/api/schemas/analysis.hpp"
#include "ostrel/server/api/schemas/assets.hpp"
#include "ostrel/server/api/schemas/data_sources.hpp"
#include "ostrel/server/api/schemas/envelope.hpp"
#include "ostrel/server/api/schemas/glossary.hpp"
#include "ostrel/server/api/schemas/pipelines.hpp"
#include "ostrel/server/api/schemas/teams.hpp"
#include "ostrel/server/api/schemas/validation_detail.hpp"
#include "ostrel/server/api/schemas/wire_json.hpp"
