#pragma once
// The procedural style framework: the result record, the parser contract, the registry and the
// dialect routing. The style parsers themselves are registered on first use by the front end.
#include "ostrel/lineage/parser/styles/style_parse_result.hpp"
#include "ostrel/lineage/parser/styles/style_parser.hpp"
#include "ostrel/lineage/parser/styles/style_registry.hpp"
