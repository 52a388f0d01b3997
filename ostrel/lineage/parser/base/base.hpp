#pragma once
// The dialect front end's base: the parsed-script record, the adapter contract with the common
// parse pipeline, warning positions and ODBC escape unwrapping.
#include "ostrel/lineage/parser/base/dialect_adapter.hpp"
#include "ostrel/lineage/parser/base/normalized_ast.hpp"
#include "ostrel/lineage/parser/base/odbc.hpp"
#include "ostrel/lineage/parser/base/positions.hpp"
