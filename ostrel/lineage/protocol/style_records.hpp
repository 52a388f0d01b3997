#pragma once
// The records the procedural style parsers hand to the resolver beside the adapter payload: one
// struct per kind of fact, so that the parser that writes a field and the phase that reads it
// agree on it at compile time. Each has a JSON form (to_json) with its keys in field order and
// the unset optional keys left out, for logs and tests.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ostrel/lineage/protocol/adapter_payload.hpp"
#include "ostrel/util/json.hpp"

namespace ostrel::lineage::protocol {

// A routine body the style parser could not read; the routine is left as written.
struct StyleWarning {
  std::string code{};
  std::string message{};
  std::string sql_fragment{};

  friend bool operator==(const StyleWarning&, const StyleWarning&) = default;
};

// The IF/CASE branch or the exception handler a data statement runs under.
struct BranchCondition {
  std::string condition{};
  std::optional<std::string> branch_result{};  // "TRUE" or "FALSE" for a branch
  std::optional<std::string> control_flow{};   // "exception" for a handler

  friend bool operator==(const BranchCondition&, const BranchCondition&) = default;
};

// An ALTER EVENT of the script: the event's new schedule and new name, where given.
struct AlterEventUpdate {
  std::string name{};
  std::optional<EventSchedule> schedule{};
  std::optional<std::string> rename_to{};

  friend bool operator==(const AlterEventUpdate&, const AlterEventUpdate&) = default;
};

// What may make a GOTO jump over a data statement: the labels of the GOTOs and how many there
// are.
struct GotoSkip {
  std::vector<std::string> skipping_labels{};
  int n = 0;

  friend bool operator==(const GotoSkip&, const GotoSkip&) = default;
};

// A foreign server a CREATE SERVER defines: its options where given, a password only masked.
struct ServerDefinition {
  std::string name{};
  std::string wrapper{};
  std::optional<std::string> host{};
  std::optional<std::string> port{};
  std::optional<std::string> database{};
  std::optional<std::string> user{};
  std::optional<std::string> socket{};
  std::optional<std::string> owner{};
  std::optional<std::string> password{};

  friend bool operator==(const ServerDefinition&, const ServerDefinition&) = default;
};

// A loop or branch condition of a routine body: its text, the variables and literals it reads,
// and the data statements that run under it.
struct ControlCondition {
  std::string condition{};
  std::vector<std::string> variables{};
  std::vector<std::string> literals{};
  std::string subprogram{};
  std::vector<std::string> dml_sqls{};

  friend bool operator==(const ControlCondition&, const ControlCondition&) = default;
};

// Text -> text in the order the keys were first given; a key given again takes the new value
// in its first place.
struct TextMap {
  std::vector<std::pair<std::string, std::string>> entries{};

  // The value of `key`, or null.
  const std::string* find(const std::string& key) const;
  void assign(const std::string& key, std::string value);
  bool empty() const { return entries.empty(); }
  friend bool operator==(const TextMap&, const TextMap&) = default;
};

Json to_json(const StyleWarning& record);
Json to_json(const BranchCondition& record);
Json to_json(const AlterEventUpdate& record);
Json to_json(const GotoSkip& record);
Json to_json(const ServerDefinition& record);
Json to_json(const ControlCondition& record);
Json to_json(const TextMap& map);
template <class Record>
Json to_json(const std::vector<Record>& records) {
  Json list = Json::array();
  for (const Record& record : records) list.push_back(to_json(record));
  return list;
}

}  // namespace ostrel::lineage::protocol
