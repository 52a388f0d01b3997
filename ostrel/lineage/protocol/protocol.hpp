#pragma once
// What dialect adapters hand to the resolver: the typed payload of procedural facts, the side
// data of a parsed script and the conversions between the two.
#include "ostrel/lineage/protocol/adapter_payload.hpp"
#include "ostrel/lineage/protocol/side_data.hpp"
#include "ostrel/lineage/protocol/style_records.hpp"
