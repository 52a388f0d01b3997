#pragma once
// Fields of PL/SQL record variables as targets of SELECT ... INTO: the field nodes that reads of
// `rec.field` give, so that what fills a field reaches what reads it.
#include <string>
#include <vector>

#include "ostrel/lineage/resolver/core/core.hpp"

namespace ostrel::lineage::resolver {

// The field node `record.name`, made as a read of it makes it.
LineageNode& record_field(GraphBuilder& graph, LineageNode& record, const std::string& name);

// The field a target `rec.field` names, where `rec` is a variable in scope; null otherwise.
LineageNode* record_field_target(const sqlkit::Expr& target, const Scope& scope,
                                 GraphBuilder& graph);

// Whether a row of several columns goes into one variable: a record, filled field by field.
bool fills_record(const std::vector<LineageNode*>& outputs,
                  const std::vector<LineageNode*>& variables);

}  // namespace ostrel::lineage::resolver
