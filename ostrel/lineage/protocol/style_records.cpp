/*
 * Holds the ordered text map and the JSON converters for the style parsers' records. TextMap
 * searches its entries in sequence, so lookup time grows with the map, and assign adds an entry
 * just for a key not yet there. The converters write plain fields even when empty and optional
 * fields just when set.
 */
#include "ostrel/lineage/protocol/style_records.hpp"

#include <algorithm>

namespace ostrel::lineage::protocol {

// The pointer refers into entries, so it may dangle once an entry is added. Null means the key is
// not there, while a present empty value gives a pointer to an empty string.
const std::string* TextMap::find(const std::string& key) const {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const auto& entry) { return entry.first == key; });
  return found == entries.end() ? nullptr : &found->second;
}

void TextMap::assign(const std::string& key, std::string value) {
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const auto& entry) { return entry.first == key; });
  if (found != entries.end()) {
    // A known key keeps its place and just changes its value: after a=1, b=2, assigning a=3 leaves
    // a=3, b=2.
    found->second = std::move(value);
  } else {
    entries.emplace_back(key, std::move(value));
  }
}

Json to_json(const StyleWarning& record) {
  Json out = Json::object();
  out["code"] = record.code;
  out["message"] = record.message;
  out["sql_fragment"] = record.sql_fragment;
  return out;
}

Json to_json(const BranchCondition& record) {
  Json out = Json::object();
  out["condition"] = record.condition;
  if (record.branch_result) out["branch_result"] = *record.branch_result;
  if (record.control_flow) out["control_flow"] = *record.control_flow;
  return out;
}

Json to_json(const AlterEventUpdate& record) {
  Json out = Json::object();
  out["name"] = record.name;
  if (record.schedule) out["schedule"] = to_json(*record.schedule);
  if (record.rename_to) out["rename_to"] = *record.rename_to;
  return out;
}

Json to_json(const GotoSkip& record) {
  Json out = Json::object();
  out["skipping_labels"] = record.skipping_labels;
  out["n"] = record.n;
  return out;
}

Json to_json(const ServerDefinition& record) {
  Json out = Json::object();
  out["name"] = record.name;
  out["wrapper"] = record.wrapper;
  auto put = [&](const char* key, const std::optional<std::string>& value) {
    if (value) out[key] = *value;
  };
  put("host", record.host);
  put("port", record.port);
  put("database", record.database);
  put("user", record.user);
  put("socket", record.socket);
  put("owner", record.owner);
  put("password", record.password);
  return out;
}

Json to_json(const ControlCondition& record) {
  Json out = Json::object();
  out["condition"] = record.condition;
  out["variables"] = record.variables;
  out["literals"] = record.literals;
  out["subprogram"] = record.subprogram;
  out["dml_sqls"] = record.dml_sqls;
  return out;
}

Json to_json(const TextMap& map) {
  Json out = Json::object();
  // Were a key in entries twice, the later value would win here, though find returns the first;
  // filling the map through assign avoids that.
  for (const auto& [key, value] : map.entries) out[key] = value;
  return out;
}

}  // namespace ostrel::lineage::protocol
