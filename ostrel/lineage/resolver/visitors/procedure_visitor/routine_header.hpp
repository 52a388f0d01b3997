#pragma once
// What the header of a routine definition gives its body phase.
#include <span>
#include <string>

#include "ostrel/lineage/resolver/visitors/procedure_visitor/procedure_visitor.hpp"

namespace ostrel::lineage::resolver {

struct ProcedureVisitor::RoutineHeader {
  std::string kind;       // upper-cased
  std::string proc_name;  // as written
  std::string proc_fqn;   // qualified, with the signature of an overload
  NodeType node_type = NodeType::PROCEDURE;
  std::string language;  // upper-cased, "" when none is given
  std::span<sqlkit::Expr* const> params;
};

namespace procedure_detail {

// The declared return: the statement's own, else the first RETURNS property.
const sqlkit::Expr* declared_return(const sqlkit::Expr& stmt);
// The parameter names as written, lower-cased, without leading "@".
std::set<std::string> parameter_names(std::span<sqlkit::Expr* const> params);
// "@" characters stripped from the front.
std::string without_at(std::string_view name);
bool is_output_direction(const std::optional<std::string>& direction);
bool is_input_direction(const std::optional<std::string>& direction);

}  // namespace procedure_detail
}  // namespace ostrel::lineage::resolver
