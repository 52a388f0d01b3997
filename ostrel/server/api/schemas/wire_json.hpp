#pragma once
// What every wire record shares, from the helpers the analysis result is written with.
#include "ostrel/lineage/exporters/wire_json.hpp"

namespace ostrel::server::api::schemas {

using lineage::exporters::enums_json;
using lineage::exporters::FieldReader;
using lineage::exporters::optional_json;
using lineage::exporters::records_json;
using lineage::exporters::REQUIRED;
using lineage::exporters::to_json_text;
using lineage::exporters::wire_reader;

}  // namespace ostrel::server::api::schemas
