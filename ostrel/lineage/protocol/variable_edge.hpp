#pragma once
// A data flow inside a routine body, as a style parser found it: a variable written into a table
// column, a value flowing into a variable, a literal assigned to one, or a condition reading one.
// Which source key is set says which kind of flow the record is.
#include <optional>
#include <string>

#include "ostrel/util/json.hpp"

namespace ostrel::lineage::protocol {

struct VariableEdge {
  // A variable written into a table column.
  std::optional<std::string> table{};
  std::optional<std::string> column{};
  std::optional<std::string> var{};
  std::optional<std::string> var_fqn{};
  // A column or variable (src_fqn) or a literal flowing into a variable (tgt_fqn, else tgt_var).
  std::optional<std::string> src_fqn{};
  std::optional<std::string> literal_value{};
  std::optional<std::string> tgt_var{};
  std::optional<std::string> tgt_fqn{};
  std::optional<std::string> transform_expr{};
  std::optional<std::string> edge_type{};  // "AGGREGATION" where the value is an aggregate
  std::optional<std::string> condition{};  // a FILTER from src_fqn to tgt_fqn
  std::optional<std::string> direction{};
  std::optional<std::string> branch_condition{};
  std::optional<std::string> branch_result{};
  std::optional<std::string> control_flow{};
  std::optional<std::string> exception_condition{};
  std::optional<std::string> subprogram{};

  friend bool operator==(const VariableEdge&, const VariableEdge&) = default;
};

Json to_json(const VariableEdge& record);

}  // namespace ostrel::lineage::protocol
