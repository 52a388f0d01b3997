/*
 * Converts a PackageVariable to JSON, leaving out text fields that are unset.
 */
#include "ostrel/lineage/protocol/package_variable.hpp"

namespace ostrel::lineage::protocol {
namespace {

void put(Json& out, const char* key, const std::optional<std::string>& value) {
  if (value) out[key] = *value;
}

}  // namespace

Json to_json(const PackageVariable& record) {
  Json out = Json::object();
  put(out, "name", record.name);
  put(out, "direction", record.direction);
  put(out, "data_type", record.data_type);
  put(out, "subprogram", record.subprogram);
  put(out, "package", record.package);
  // Written just when true, so a reader must take a missing builtin as false.
  if (record.builtin) out["builtin"] = true;
  return out;
}

}  // namespace ostrel::lineage::protocol
