#pragma once
// The typed form of the procedural facts that dialect adapters and style parsers hand to the
// resolver. Every key of every record is optional (a producer fills what it knows), except in
// CallGraphEdge; making or converting a record validates nothing.
#include <optional>
#include <string>
#include <vector>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::protocol {

// One parameter of a procedure or function. A "text or none" key that is none and one that is
// absent are the same state here.
struct ParameterMeta {
  std::optional<std::string> name{};
  std::optional<std::string> direction{};  // "IN", "OUT" or "INOUT"
  std::optional<std::string> data_type{};
  std::optional<std::string> default_value{};
  std::optional<int> ordinal{};  // the first parameter is 0
  std::optional<std::string> fqn{};

  friend bool operator==(const ParameterMeta&, const ParameterMeta&) = default;
};

// One column of a RETURNS TABLE result (not the catalogue's column record).
struct ColumnMeta {
  std::optional<std::string> name{};
  std::optional<std::string> data_type{};
  std::optional<int> ordinal{};

  friend bool operator==(const ColumnMeta&, const ColumnMeta&) = default;
};

// When a scheduled event runs, as its CREATE or ALTER EVENT gives it.
struct EventSchedule {
  std::string schedule_type{};  // "AT" or "EVERY"
  std::string schedule_text{};
  std::optional<std::string> schedule_interval{};
  std::optional<std::string> schedule_at{};

  friend bool operator==(const EventSchedule&, const EventSchedule&) = default;
};

struct SubprogramMeta {
  std::optional<std::string> name{};
  // "PROCEDURE" or "FUNCTION"; style parsers also report "PACKAGE", "PACKAGE BODY", "TRIGGER",
  // "EVENT".
  std::optional<std::string> kind{};
  std::optional<std::string> fqn{};
  std::optional<std::vector<ParameterMeta>> parameters{};
  std::optional<std::string> body_text{};
  std::optional<bool> is_language_sql{};
  std::optional<std::vector<ColumnMeta>> returns_table{};
  std::optional<std::string> return_type{};
  std::optional<std::string> language{};
  std::optional<bool> is_deterministic{};
  std::optional<std::string> security{};
  std::optional<std::string> package{};
  std::optional<EventSchedule> schedule{};  // an EVENT's

  friend bool operator==(const SubprogramMeta&, const SubprogramMeta&) = default;
};

// One variable of a DECLARE section.
struct VariableMeta {
  std::optional<std::string> name{};
  std::optional<std::string> data_type{};
  std::optional<std::string> default_value{};
  std::optional<std::string> scope{};  // the routine or block that declares it
  std::optional<std::string> fqn{};

  friend bool operator==(const VariableMeta&, const VariableMeta&) = default;
};

// One edge of the call graph between routines; every key is required.
struct CallGraphEdge {
  std::string caller{};
  std::string callee{};
  std::string call_type{};
  std::optional<int> line_no{};

  friend bool operator==(const CallGraphEdge&, const CallGraphEdge&) = default;
};

struct TriggerInfo {
  std::optional<std::string> name{};
  std::optional<std::string> fqn{};
  std::optional<std::string> timing{};
  std::optional<std::vector<std::string>> events{};
  std::optional<std::string> table_name{};
  std::optional<std::string> body_text{};
  std::optional<bool> is_statement_level{};
  std::optional<std::string> when_condition{};

  friend bool operator==(const TriggerInfo&, const TriggerInfo&) = default;
};

// The procedural facts of one script; an empty payload is valid.
struct AdapterPayload {
  std::optional<std::vector<SubprogramMeta>> subprograms{};
  std::optional<std::vector<VariableMeta>> variables{};
  std::optional<std::vector<CallGraphEdge>> call_graph{};
  std::optional<std::vector<TriggerInfo>> trigger_info{};

  bool empty() const;
  friend bool operator==(const AdapterPayload&, const AdapterPayload&) = default;
};

// The JSON form of the records, for logs and tests: the keys that are set, in field order.
Json to_json(const ParameterMeta& record);
Json to_json(const ColumnMeta& record);
Json to_json(const EventSchedule& record);
Json to_json(const SubprogramMeta& record);
Json to_json(const VariableMeta& record);
Json to_json(const CallGraphEdge& record);
Json to_json(const TriggerInfo& record);

}  // namespace ostrel::lineage::protocol
